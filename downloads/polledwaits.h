#pragma once

// Steps that go on once the download manager has done something this
// program gets no event for: written a list's frameset, let go of a list.
// The condition is looked at on a timer until it holds or the time is up,
// and the step then goes on from the event loop, never inside a nested
// one. Steps still waiting end with their owner.

#include <QObject>

#include <functional>

class PolledWaits {
public:
    // then() at once when ready() holds already; otherwise once it holds,
    // looked at every pollMs, or once waitMs have passed.
    void when(std::function<bool()> ready, int waitMs, int pollMs, std::function<void()> then);

private:
    QObject timers_;
};
