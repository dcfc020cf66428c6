#pragma once

// The media toolbar: the sixteen buttons cmdMediaControl(0-15) of the
// Media Control Center row, made on first use and kept while any list has
// rows; their pictures, tooltips and enabled states for the current list;
// which of them show for each list kind; and what they do under the mouse
// (play and pause, the steps through the list, stop, full screen, the
// video's fit and zoom, the slide-show delay, the knobs' drags), with the
// held buttons repeating on one hold-to-repeat loop.

#include "contracts/listkind.h"
#include "media/slideshows.h"
#include "platform/win/controlarray.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ButtonLatch;
class HoverTracking;
struct MediaContext;
class MediaSliders;
class PlayControl;
class VideoView;

class WindowPlacement;

namespace platform {
class HoldRepeat;
class RepeatTimer;
} // namespace platform

namespace platform::forms {
class Control;
class Image;
class Label;
class ListView;
} // namespace platform::forms

// The pieces of the main window the toolbar is a row of: its buttons
// (cmdMediaControl), the slider tracks and the delay display among the
// chrome's pictures (ImageBox), the delay, item number and item count among
// its labels (APPLabel), the lists' views (ListView), each slide show's
// delay in seconds, the latch of a held button, the window's placement
// (full screen) and its hovered element, and the window's routines for the
// row.
struct ToolbarWindow {
    platform::forms::ControlArray<platform::forms::Image>& buttons;
    platform::forms::ControlArray<platform::forms::Image>& boxes;
    platform::forms::ControlArray<platform::forms::Label>& labels;
    platform::forms::ControlArray<platform::forms::ListView>& listViews;
    const ListDelays& delayTime;
    ButtonLatch& latch;
    WindowPlacement& placement;
    HoverTracking& hover;
    // The media row is shown.
    std::function<bool()> mediaRowShown;
    // The row laid out for a list kind, with the window's chrome.
    std::function<void(ListKind kind)> layoutToolbar;
    // A button loaded at run time unloaded.
    std::function<void(int16_t index)> unloadButton;
    // The pointer is on the control.
    std::function<bool(const platform::forms::Control& control)> pointerOn;
};

class MediaToolbar {
public:
    MediaToolbar(MediaContext& m, const ToolbarWindow& window, MediaSliders& sliders, PlayControl& play,
                 VideoView& video, SlideShows& slideShows);
    ~MediaToolbar();
    MediaToolbar(const MediaToolbar&) = delete;
    MediaToolbar& operator=(const MediaToolbar&) = delete;

    void ShowMediaToolbarForKind(ListKind kind);
    void HideMediaToolbar();
    void RefreshMediaButtonPictures();
    // state: 0 normal, 1 hover, 2 pressed, 3 disabled, 4 released (the
    // hover picture; Play/Pause shows the symbol the click changes to).
    void SetMediaButtonPicture(int16_t index, int16_t state);
    void SetMediaButtonToolTip(int16_t index);
    void SetMediaButtonEnabled(int16_t index, bool enabled);
    // The pointer left the button: its normal picture (a disabled transport
    // button keeps its own); a knob left ends its glide.
    void LeaveMediaButton(int16_t index);
    void UpdateTransportButtons();

    // x and y in twips within the button; button as the controls give it.
    void cmdMediaControl_MouseMove(int index, int button, double x, double y);
    void cmdMediaControl_MouseDown(int index, int button);
    void cmdMediaControl_MouseUp(int index, double x, double y);

    // A held button repeats.
    bool Repeating() const;

    // Seams for tests: the hold loop's ticks, and whether the pointer is
    // on a button (the screen's pointer by default).
    void setRepeatTimer(std::unique_ptr<platform::RepeatTimer> timer);
    std::function<bool(int index)> pointerOver;

private:
    void startHold(int index);
    bool stepThroughList(int index);
    bool stepDelay(int index);
    bool held(int index) const;

    MediaContext& m_;
    ToolbarWindow w_;
    MediaSliders& sliders_;
    PlayControl& play_;
    VideoView& video_;
    SlideShows& slideShows_;
    std::unique_ptr<platform::HoldRepeat> hold_;
    bool built_ = false;
    // The delay display's value while a delay button is held, in tenths.
    int delayTenths_ = 0;
};
