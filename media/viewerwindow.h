#pragma once

// The pieces of the main window the video view and the image viewer draw
// on: the window's controls (a viewer lies over a tab browser's place and
// makes controls of its own), the holders of the body (PicHolder), the bars
// of the split layouts, which stay in front of a viewer, the layout of the
// panes and the tab strip's first button.

#include "platform/win/controlarray.h"

#include <cstdint>

class WindowLayout;

namespace platform::forms {
class Form;
class PictureBox;
} // namespace platform::forms

struct ViewerWindow {
    platform::forms::Form& form;
    platform::forms::ControlArray<platform::forms::PictureBox>& holders;
    platform::forms::ControlArray<platform::forms::PictureBox>& splitBars;
    const WindowLayout& layout;
    // A tab button's caption is redrawn for its tab less this.
    const int16_t& tabButtonOffset;

    // The split layouts' bars in front of a viewer just raised over a pane.
    void raiseSplitBars() const;
};
