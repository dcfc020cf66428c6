#pragma once

// What the main window's 100-ms timer does at its next tick, and what the
// other parts ask of it.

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

// The requests the other parts make of the window's timer. The timer keeps
// its stage and moves it on itself; a request says what the coming ticks
// are for.
class ITimerRequests {
public:
    virtual ~ITimerRequests() = default;

    // The current list comes forward in the lists pane at the next tick, in
    // place of that tick's housekeeping.
    virtual void OpenCurrentListNext() = 0;
    // A popup menu opens (from the menu bar, a button or a tab): the ticks
    // follow the menu bar with the mouse until the popup has closed.
    virtual void FollowMenuBarPopup() = 0;
    // The menu bar's popup mode ends: housekeeping from the next tick. False,
    // with nothing changed, when the ticks were not following a popup.
    virtual bool EndMenuBarPopup() = 0;
};
