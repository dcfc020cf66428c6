#pragma once

// Playlist files of the six lists: saving the current list, loading a file
// into the list of its kind, the open and save dialogs with their
// remembered folders, and adding chosen files or a whole folder to a list.

#include "contracts/listkind.h"
#include "contracts/timerstage.h"

#include <QString>

#include <array>
#include <cstdint>

class QWidget;

class ListOperations;
class ListPaneDisplay;
class ListStates;
class ListStores;
class ServiceSet;

namespace platform::forms {
class Label;
}

// The open dialog's filter of a list ("" for the download list).
QString AddFilesFilter(ListKind kind);

// The pieces of the main window the playlist files read and change, by the
// window's names: the folders last chosen, each list's slide-show delay,
// and the timer's requests (a folder added brings its list forward).
struct PlaylistFilesWindow {
    std::array<QString, 9>& LastFolders;
    PerListKind<float>& ListDelayTime;
    ITimerRequests& timerRequests;
};

class PlaylistFiles {
public:
    // dialogParent: the window the file dialogs belong to; delayLabel: the
    // media row's delay, which a loaded list's delay shows in.
    PlaylistFiles(const PlaylistFilesWindow& window, QWidget* dialogParent, platform::forms::Label& delayLabel,
                  ServiceSet& services, ListStores& stores, ListStates& states, ListOperations& operations,
                  ListPaneDisplay& display);

    // 0 saved, 1 not (an empty list, a cancelled dialog, a failed write).
    int16_t SavePlaylistFile(const QString& path, bool quiet, bool askName);
    void OpenPlaylistDialog();
    void LoadPlaylistFile(const QString& path);
    void AddFilesFromDialog(ListKind kind);
    void AddAllFilesInFolder(ListKind kind);

private:
    PlaylistFilesWindow w_;
    QWidget* dialogParent_;
    platform::forms::Label& delayLabel_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListOperations& ops_;
    ListPaneDisplay& display_;
};
