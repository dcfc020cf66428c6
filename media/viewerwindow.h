#pragma once

// The pieces of the main window the video view and the image viewer draw
// on: the window's controls (a viewer lies over a tab browser's place and
// makes controls of its own), the holders of the body (PicHolder), the bars
// of the split layouts, which stay in front of a viewer, and the window's
// state (the layout of the panes, the images a page, the tab buttons).

#include "platform/win/controlarray.h"

struct ExplorerState;

namespace platform::forms {
class Form;
class PictureBox;
} // namespace platform::forms

struct ViewerWindow {
    platform::forms::Form& form;
    ExplorerState& state;
    platform::forms::ControlArray<platform::forms::PictureBox>& holders;
    platform::forms::ControlArray<platform::forms::PictureBox>& splitBars;

    // The split layouts' bars in front of a viewer just raised over a pane.
    void raiseSplitBars() const;
};
