#include "media/playertimer.h"

#include "contracts/services.h"
#include "mainwindow/controlindex.h"
#include "media/mediacontext.h"
#include "platform/base/apptimer.h"

PlayerTimer::PlayerTimer(MediaContext& m, platform::forms::ControlArray<platform::forms::Timer>& timers)
    : m_(m), timers_(timers)
{
}

bool PlayerTimer::plays(ListKind kind) const
{
    return m_.services.Lists().ListPlayStateOf(kind) == ListPlayState::Playing;
}

void PlayerTimer::setEnabled(bool enabled)
{
    if (auto* t = timers_.at(apptimer::Media))
        t->setEnabled(enabled);
}

void PlayerTimer::Start()
{
    setEnabled(true);
}

void PlayerTimer::ReleaseFor(ListKind kind)
{
    const ListKind other = kind == ListKind::Audio ? ListKind::Video : ListKind::Audio;
    if (!plays(other))
        setEnabled(false);
}

void PlayerTimer::StopWhenIdle()
{
    if (!plays(ListKind::Audio) && !plays(ListKind::Video))
        setEnabled(false);
}
