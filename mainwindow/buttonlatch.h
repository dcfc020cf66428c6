#pragma once

// The latch of a held mouse button: a press on one of the window's buttons,
// captions, tabs, bars or lists holds it; the release lets it go, and so does
// the key poll once it finds no mouse button down (a release the window never
// saw). Held buttons repeat, knobs glide and the player of the list on show
// waits while it is held.
class ButtonLatch {
public:
    // A press on one of the window's controls.
    void Press() { released_ = false; }
    // The button is up again.
    void Release() { released_ = true; }
    bool Released() const { return released_; }
    bool Held() const { return !released_; }

private:
    bool released_ = false;
};
