#include "media/slideshows.h"

#include "contracts/services.h"
#include "mainwindow/apptimers.h"
#include "mainwindow/controlindex.h"
#include "media/mediacontext.h"
#include "platform/base/apptimer.h"

SlideShows::SlideShows(MediaContext& m, frmExplorer& window, platform::forms::ControlArray<platform::forms::Timer>& timers)
    : m_(m), window_(window), timers_(timers)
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
    m_.services.Lists().SetListPlayState(kind, ListPlayState::NotPlaying);
    SetTimerEnabled(kind, false);
    m_.services.Downloads().ResetFetchProgress();
    m_.refreshControls();
}

void SlideShows::SetDelayFromDisplay(ListKind kind)
{
    SetAutoAdvanceDelay(window_, kind);
}
