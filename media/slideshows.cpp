#include "media/slideshows.h"

#include "contracts/services.h"
#include "mainwindow/controlindex.h"
#include "media/mediacontext.h"
#include "platform/base/apptimer.h"
#include "platform/base/vbrt.h"
#include "platform/win/controls.h"

#include <algorithm>
#include <cmath>

SlideShows::SlideShows(MediaContext& m, platform::forms::ControlArray<platform::forms::Label>& labels,
                       platform::forms::ControlArray<platform::forms::Timer>& timers, ListDelays& delays)
    : m_(m), labels_(labels), timers_(timers), delays_(delays)
{
}

bool SlideShows::IsSlideShowList(ListKind kind)
{
    return apptimer::SlideShowOf(kind) >= 0;
}

void SlideShows::SetTimerEnabled(ListKind kind, bool enabled)
{
    const int index = apptimer::SlideShowOf(kind);
    if (auto* t = index >= 0 ? timers_.at(index) : nullptr)
        t->setEnabled(enabled);
}

void SlideShows::Pause(ListKind kind)
{
    if (!IsSlideShowList(kind))
        return;
    m_.services.Lists().MarkStopped(kind);
    SetTimerEnabled(kind, false);
    m_.services.Downloads().ResetFetchProgress();
    m_.refreshControls();
}

void SlideShows::SetDelayFromDisplay(ListKind kind)
{
    const int timer = apptimer::SlideShowOf(kind);
    if (timer < 0)
        return;
    float delay = static_cast<float>(vb::val(labels_[applabel::Delay].caption()));
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    if (delay == 0)
        delay = 0.055f;
    const double ms = std::min(vb::roundHalfEven(delay * 1000.0), 2147483647.0);
    if (auto* t = timers_.at(timer))
        t->setInterval(static_cast<int>(ms));
    delays_[ListKindIndex(kind)] = delay;
}
