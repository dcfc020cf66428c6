#pragma once

// The Media Control Center row of the Bottom Bar: its pictures and show/hide
// button, and the left-to-right placement of the media buttons, sliders and
// delay display for a list kind.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>

class frmExplorer;

void LayoutMediaControlCenter(frmExplorer& f);
// The buttons the list uses; ListKind::None places the row's first buttons
// only. In full screen the row starts at the window's left edge.
void LayoutMediaToolbar(frmExplorer& f, ListKind kind, bool fullScreen);
// Unloads every control of the window with that name and index.
void UnloadNamedControl(frmExplorer& f, const QString& name, int16_t index);
