#pragma once

// The pieces of the main window each subsystem is given, taken from the
// window in one place: for the media player its controls, the slider
// geometry, the settings it changes, the layout, the latch of a held button,
// the placement and hover parts and the window's routines for the media row
// and the page holder; for the downloads the hand-off's window, the
// fetcher's controls and the options it follows.

#include "downloads/downloadsservice.h"
#include "media/mediawindow.h"

class frmExplorer;

MediaWindow MediaPiecesOf(frmExplorer& window);
DownloadsWindowPieces DownloadsPiecesOf(frmExplorer& window);
