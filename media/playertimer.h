#pragma once

// The one-second timer (AppTimer(2)) the audio and the video player share:
// each tick asks every playing player where its item is and whether it has
// ended, by one rule for the list on show and the lists behind it.
// An item that starts playing starts it; a pause or stop that leaves no
// player playing stops it. A list that plays to its end or a player that
// closes leaves it running, its ticks finding nothing playing.

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

namespace platform::forms {
class Timer;
}

struct MediaContext;

class PlayerTimer {
public:
    PlayerTimer(MediaContext& m, platform::forms::ControlArray<platform::forms::Timer>& timers);

    // An item of either player starts playing.
    void Start();
    // The player of kind pauses or stops: the timer keeps running only
    // while the other player plays.
    void ReleaseFor(ListKind kind);
    // Stops the timer when neither player plays.
    void StopWhenIdle();

private:
    bool plays(ListKind kind) const;
    void setEnabled(bool enabled);

    MediaContext& m_;
    platform::forms::ControlArray<platform::forms::Timer>& timers_;
};
