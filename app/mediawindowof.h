#pragma once

// The pieces of the main window the media player is handed: its controls,
// the slider geometry, the settings the player changes, the layout, the
// latch of a held button, the placement and hover parts, and the window's
// routines for the media row and the page holder.

#include "media/mediawindow.h"

class frmExplorer;

MediaWindow MediaWindowOf(frmExplorer& window);
