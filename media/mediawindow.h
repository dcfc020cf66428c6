#pragma once

// The pieces of the main window the media player draws on, reads and keeps
// its places in, and the window's routines it calls: what the program that
// puts the window and the player together hands over, by the part that
// uses them.

#include "media/mediasliders.h"
#include "media/mediatoolbar.h"
#include "media/viewerwindow.h"
#include "platform/win/controlarray.h"

#include <array>
#include <functional>

namespace platform::forms {
class Timer;
}

struct MediaWindow {
    // The video view and the image viewer.
    ViewerWindow viewers;
    // The volume and position knobs.
    SliderWindow sliders;
    // The media row.
    ToolbarWindow toolbar;
    // The window's timers (AppTimer): the players' and the slide shows'.
    platform::forms::ControlArray<platform::forms::Timer>& timers;
    // Each slide show's delay in seconds, by list kind, as the slide shows
    // set it and the window saves it.
    ListDelays& delayTime;
    // The information panel shown or hidden (a click on an image in full
    // screen).
    std::function<void()> toggleInfoPanel;
    // A click in the page holder, as the window takes one on a page (code 2
    // the left button, 3 the right).
    std::function<void(int code)> browserClick;
};
