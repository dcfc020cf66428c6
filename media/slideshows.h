#pragma once

// The slide shows of the image, web-snippet and link lists: each steps on a
// timer of its own (AppTimer(3), (4), (5)) after the delay set for it.
// Pausing one stops its timer and its fetch's progress.

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

#include <array>

namespace platform::forms {
class Label;
class Timer;
} // namespace platform::forms

struct MediaContext;

// Each list's slide-show delay in seconds, by its kind.
using ListDelays = PerListKind<float>;

class SlideShows {
public:
    // labels: the window's labels, the delay on display among them.
    SlideShows(MediaContext& m, platform::forms::ControlArray<platform::forms::Label>& labels,
               platform::forms::ControlArray<platform::forms::Timer>& timers, ListDelays& delays);

    // The image, web-snippet and link lists.
    static bool IsSlideShowList(ListKind kind);

    // The list stops stepping: not playing, its timer stopped, the fetch's
    // progress back to 0, the controls of the list on show refreshed.
    void Pause(ListKind kind);
    // The list's timer runs (its next step comes after its delay) or not.
    void SetTimerEnabled(ListKind kind, bool enabled);
    // The list's delay (and its timer's interval) from the delay on
    // display; a delay of 0, or one that is not a number, steps every 55 ms.
    void SetDelayFromDisplay(ListKind kind);

private:
    MediaContext& m_;
    platform::forms::ControlArray<platform::forms::Label>& labels_;
    platform::forms::ControlArray<platform::forms::Timer>& timers_;
    ListDelays& delays_;
};
