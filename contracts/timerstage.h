#pragma once

// What the main window's 100-ms timer does at its next tick.

#include <cstdint>

enum class TimerStage : int16_t {
    // The first tick after the window loaded: the start page opens.
    FirstTick = 0,
    // A popup menu is open: the menu bar follows the mouse until it closes.
    MenuBarPopup = 1,
    // The current list comes forward in the lists pane.
    OpenCurrentList = 2,
    // Normal housekeeping.
    Housekeeping = 9,
};
