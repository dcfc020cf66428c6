#pragma once

// The pieces of the main window each subsystem is given, taken from the
// window in one place.

#include "downloads/downloadsservice.h"

class frmExplorer;

DownloadsWindowPieces DownloadsPiecesOf(frmExplorer& window);
