#pragma once

// The pieces of the main window the lists draw on, read and keep their
// places in, and the window's routines they call: what the program that
// puts the window and the lists together hands over, by the part that uses
// them.

#include "lists/favorites.h"
#include "lists/listoperations.h"
#include "lists/listpanebuttons.h"
#include "lists/listpanedisplay.h"
#include "lists/listpanelayout.h"
#include "lists/listviewevents.h"
#include "lists/playlistfiles.h"
#include "lists/snippetview.h"
#include "contracts/timerstage.h"
#include "platform/win/controlarray.h"

class QWidget;

namespace platform::forms {
class Label;
class Timer;
} // namespace platform::forms

struct ListsWindowPieces {
    // The pane's lists, buttons and labels.
    ListPaneDisplayWindow display;
    // The pane's place in the window and its edge.
    ListPaneLayoutWindow layout;
    // The bulk fills and the row commands.
    ListOperationsWindow operations;
    // The pane's buttons under the user's hands.
    ListPaneButtonsWindow buttons;
    // The lists' events.
    ListViewEventsWindow events;
    // The playlist files and the adders of files and folders.
    PlaylistFilesWindow playlists;
    // The snippet view page.
    SnippetViewWindow snippetView;
    // The favorites and the group opening.
    FavoritesWindow favorites;
    // What the page links and the web snippets ask of the window's timer.
    ITimerRequests& timerRequests;
    // The window's timers (AppTimer): the link show the link step starts
    // again.
    platform::forms::ControlArray<platform::forms::Timer>& timers;
    // The window the dialogs belong to.
    QWidget* dialogParent;
    // The media row's delay, which a loaded list's delay shows in.
    platform::forms::Label& delayLabel;
};
