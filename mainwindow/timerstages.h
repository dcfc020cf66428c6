#pragma once

// The stage of the window's 100-ms timer (AppTimer(0)): what its next tick
// does. The timer part owns it: the window starts it over when it loads,
// the tick moves on once the first tick's work or the list's opening is
// done, and the other parts ask for the stage they need through
// ITimerRequests.

#include "contracts/timerstage.h"

class TimerStages final : public ITimerRequests {
public:
    TimerStage Current() const { return stage_; }

    void OpenCurrentListNext() override { stage_ = TimerStage::OpenCurrentList; }
    void FollowMenuBarPopup() override { stage_ = TimerStage::MenuBarPopup; }
    bool EndMenuBarPopup() override
    {
        if (stage_ != TimerStage::MenuBarPopup)
            return false;
        stage_ = TimerStage::Housekeeping;
        return true;
    }

    // The window loads: the next tick is the first one, which opens the
    // start page.
    void StartOver() { stage_ = TimerStage::FirstTick; }
    // Housekeeping from the next tick on, whatever the stage was.
    void ResumeHousekeeping() { stage_ = TimerStage::Housekeeping; }

private:
    TimerStage stage_ = TimerStage::FirstTick;
};
