#pragma once

// The side pane's geometry: the pane carved out of the left of the window's
// body (or hidden), everything inside it placed, and its right edge
// SPLITTER1 dragged to a new width, with a thin bar following the pointer
// and one relayout on the release.

#include "contracts/layoutrect.h"
#include "platform/win/controlarray.h"

#include <cstdint>
#include <functional>

class BusyFlag;
class ButtonLatch;
class ListPaneDisplay;

namespace platform::forms {
class Image;
class Label;
class PictureBox;
} // namespace platform::forms

// The pieces of the main window the pane is placed in, by the window's
// names: the pane's labels (APPLabel) and buttons (cmdPLControl), the
// pane's show/hide button among cmdShowHide, the frame pieces (SkinPiece),
// the pane's edge (SPLITTER1) and the bar a drag moves (SPLITTER2), the
// split-bar drag flag, the pane's least width, the window's inside size and
// its updates held (true) and let go; and whether the side pane shows, the
// latch of a held button and the body laid out again.
struct ListPaneLayoutWindow {
    platform::forms::ControlArray<platform::forms::Label>& APPLabel;
    platform::forms::ControlArray<platform::forms::Image>& cmdPLControl;
    platform::forms::ControlArray<platform::forms::Image>& cmdShowHide;
    platform::forms::ControlArray<platform::forms::Image>& SkinPiece;
    platform::forms::Image& SPLITTER1;
    platform::forms::ControlArray<platform::forms::PictureBox>& SPLITTER2;
    BusyFlag& SplitterDragging;
    const int16_t& MinPaneWidth;
    std::function<double()> scaleWidth;
    std::function<double()> scaleHeight;
    std::function<void(bool lock)> LockControl;
    std::function<bool()> sidePaneShown;
    ButtonLatch& latch;
    std::function<void()> layoutBody;
};

class ListPaneLayout {
public:
    ListPaneLayout(const ListPaneLayoutWindow& window, ListPaneDisplay& display);
    ~ListPaneLayout();
    ListPaneLayout(const ListPaneLayout&) = delete;
    ListPaneLayout& operator=(const ListPaneLayout&) = delete;

    // rectGiven false: the rectangle is first measured from the window's
    // frame pieces. A shown pane takes its width off the rectangle's left.
    void ShowListPane(bool rectGiven, LayoutRect& rect);
    void LayoutListPane();

    // The pane edge's pointer events; x in twips from SPLITTER1's left.
    void SPLITTER1_MouseDown();
    void SPLITTER1_MouseMove(double x);
    void SPLITTER1_MouseUp();

private:
    ListPaneLayoutWindow w_;
    ListPaneDisplay& display_;
};
