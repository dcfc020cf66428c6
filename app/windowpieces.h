#pragma once

// The pieces of the main window each subsystem is given, taken from the
// window in one place: for the media player its controls, the slider
// geometry, the settings it changes, the layout, the latch of a held button,
// the placement and hover parts and the window's routines for the media row
// and the page holder; for the downloads the hand-off's window, the
// fetcher's controls and the options it follows; for the lists the pane's
// controls, the settings and per-list flags they keep, the latch, hover and
// placement parts and the window's routines for the body and the timer.

#include "downloads/downloadsservice.h"
#include "lists/listswindow.h"
#include "media/mediawindow.h"

class frmExplorer;

MediaWindow MediaPiecesOf(frmExplorer& window);
DownloadsWindowPieces DownloadsPiecesOf(frmExplorer& window);
ListsWindowPieces ListsPiecesOf(frmExplorer& window);
