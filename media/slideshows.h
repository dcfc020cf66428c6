#pragma once

// The slide shows of the image, web-snippet and link lists: each steps on a
// timer of its own (AppTimer(3), (4), (5)) after the delay set for it.
// Pausing one stops its timer and its fetch's progress.

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

namespace platform::forms {
class Timer;
}

class frmExplorer;
struct MediaContext;

class SlideShows {
public:
    // The window only for the routine that sets a show's delay from the
    // delay on display.
    SlideShows(MediaContext& m, frmExplorer& window, platform::forms::ControlArray<platform::forms::Timer>& timers);

    // The image, web-snippet and link lists.
    static bool IsSlideShowList(ListKind kind);

    // The list stops stepping: not playing, its timer stopped, the fetch's
    // progress back to 0, the controls of the list on show refreshed.
    void Pause(ListKind kind);
    // The list's timer runs (its next step comes after its delay) or not.
    void SetTimerEnabled(ListKind kind, bool enabled);
    // The list's delay (and its timer's interval) from the delay on display.
    void SetDelayFromDisplay(ListKind kind);

private:
    MediaContext& m_;
    frmExplorer& window_;
    platform::forms::ControlArray<platform::forms::Timer>& timers_;
};
