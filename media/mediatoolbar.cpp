#include "media/mediatoolbar.h"

#include "contracts/services.h"
#include "core/language.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/skinvalues.h"
#include "mainwindow/windowplacement.h"
#include "media/mediacontext.h"
#include "media/mediasliders.h"
#include "media/playcontrol.h"
#include "media/slideshows.h"
#include "media/videoview.h"
#include "platform/base/holdrepeat.h"
#include "platform/base/vbrt.h"
#include "platform/win/controls.h"
#include "platform/win/listrows.h"
#include "platform/win/listview.h"

#include <algorithm>
#include <cmath>

namespace {

struct MediaButton {
    int16_t picture;     // the normal picture; + 1 hover, + 2 pressed, + 3 disabled
    const char* section; // the tooltip
    const char* key;
    const char* text;
};

// By index 0-15.
constexpr MediaButton kButtons[16] = {
    {500, "BUTTON", "4006", "Open Media Menu"},
    {503, "BUTTON", "4007", "Change Playlist"},
    {506, "TOOLBAR-MEDIA", "3201", "Play"},
    {514, "TOOLBAR-MEDIA", "3204", "Rewind"},
    {518, "TOOLBAR-MEDIA", "3206", "Back"},
    {522, "TOOLBAR-MEDIA", "3203", "Stop"},
    {526, "TOOLBAR-MEDIA", "3207", "Next"},
    {530, "TOOLBAR-MEDIA", "3205", "Fast Forward"},
    {534, "TOOLBAR-MEDIA", "3208", "View Full Screen"},
    {542, "TOOLBAR-MEDIA", "3216", "Fit To Screen / Restore Original Size"},
    {546, "TOOLBAR-MEDIA", "3214", "Zoom Out"},
    {550, "TOOLBAR-MEDIA", "3215", "Zoom In"},
    {554, "TOOLBAR-MEDIA", "3210", "Decrease Delay Time"},
    {557, "TOOLBAR-MEDIA", "3211", "Increase Delay Time"},
    {560, "TOOLBAR-MEDIA", "3212", "Volume Control"},
    {563, "TOOLBAR-MEDIA", "3213", "Duration Control"},
};
constexpr int16_t kVolumeKnob = 14;
constexpr int16_t kPositionKnob = 15;
constexpr int16_t kPausePicture = 510;
constexpr int16_t kExitFullScreenPicture = 538;

// Hold-to-repeat timing of the held buttons (first delay, then interval).
constexpr platform::HoldRepeat::Timing kStepTiming{5, 5};
constexpr platform::HoldRepeat::Timing kZoomTiming{100, 100};
constexpr platform::HoldRepeat::Timing kDelayTiming{200, 20};
constexpr int kMaxDelayTenths = 3000;

// The button of an index 0-15 while it exists.
platform::forms::Image* element(const platform::forms::ControlArray<platform::forms::Image>& buttons, int index)
{
    return index >= 0 && index <= 15 ? buttons.at(index) : nullptr;
}

QString delayText(int tenths)
{
    // One locale: the display is read back by the delay setter.
    return QString::number(tenths / 10.0, 'f', 1);
}

bool isPlaying(IListsService& lists, ListKind kind)
{
    return lists.ListPlayStateOf(kind) == ListPlayState::Playing;
}

} // namespace

MediaToolbar::MediaToolbar(MediaContext& m, const ToolbarWindow& window, MediaSliders& sliders, PlayControl& play,
                           VideoView& video, SlideShows& slideShows)
    : m_(m), w_(window), sliders_(sliders), play_(play), video_(video), slideShows_(slideShows),
      hold_(std::make_unique<platform::HoldRepeat>())
{
    pointerOver = [this](int index) {
        const auto* c = w_.buttons.at(index);
        return c && w_.pointerOn && w_.pointerOn(*c);
    };
    platform::forms::IndexedEvents& ev = w_.buttons.events();
    ev.mouseMove = [this](int index, int button, int, double x, double y) { cmdMediaControl_MouseMove(index, button, x, y); };
    ev.mouseDown = [this](int index, int button, int, double, double) { cmdMediaControl_MouseDown(index, button); };
    ev.mouseUp = [this](int index, int, int, double x, double y) { cmdMediaControl_MouseUp(index, x, y); };
    m_.setMediaButtonEnabled = [this](int16_t index, bool enabled) { SetMediaButtonEnabled(index, enabled); };
}

MediaToolbar::~MediaToolbar()
{
    hold_.reset();
    m_.setMediaButtonEnabled = nullptr;
    platform::forms::IndexedEvents& ev = w_.buttons.events();
    ev.mouseMove = nullptr;
    ev.mouseDown = nullptr;
    ev.mouseUp = nullptr;
}

void MediaToolbar::setRepeatTimer(std::unique_ptr<platform::RepeatTimer> timer)
{
    hold_ = std::make_unique<platform::HoldRepeat>(std::move(timer));
}

bool MediaToolbar::Repeating() const
{
    return hold_->running();
}

void MediaToolbar::SetMediaButtonPicture(int16_t index, int16_t state)
{
    auto* button = element(w_.buttons, index);
    if (!button)
        return;
    int16_t base = kButtons[index].picture;
    if (index == 2) {
        IListsService& lists = m_.services.Lists();
        const bool playing = isPlaying(lists, lists.CurrentListKind());
        base = playing ? kPausePicture : kButtons[2].picture;
        if (state == 4)
            base = base == kPausePicture ? kButtons[2].picture : kPausePicture;
    } else if (index == 8 && w_.placement.FullScreenMode() != 0) {
        base = kExitFullScreenPicture;
    }
    const int16_t offset = state == 4 ? 1 : state;
    SetSkinPicture(*button, static_cast<int16_t>(base + offset));
}

void MediaToolbar::SetMediaButtonToolTip(int16_t index)
{
    auto* button = element(w_.buttons, index);
    if (!button)
        return;
    const MediaButton* row = &kButtons[index];
    static constexpr MediaButton pause{0, "TOOLBAR-MEDIA", "3202", "Pause"};
    static constexpr MediaButton exitFullScreen{0, "TOOLBAR-MEDIA", "3209", "Exit Full Screen"};
    IListsService& lists = m_.services.Lists();
    if (index == 2 && isPlaying(lists, lists.CurrentListKind()))
        row = &pause;
    else if (index == 8 && w_.placement.FullScreenMode() != 0)
        row = &exitFullScreen;
    button->setToolTipText(GetLangCaption(QString::fromLatin1(row->section), QString::fromLatin1(row->key),
                                          QString::fromLatin1(row->text)));
}

void MediaToolbar::LeaveMediaButton(int16_t index)
{
    const auto* button = w_.buttons.at(index);
    if (index < 3 || index > 7 || (button && button->enabled()))
        SetMediaButtonPicture(index, 0);
    if (index == kVolumeKnob)
        sliders_.LetGoVolumeKnob();
    if (index == kPositionKnob)
        sliders_.LetGoPositionKnob();
}

void MediaToolbar::SetMediaButtonEnabled(int16_t index, bool enabled)
{
    if (!w_.mediaRowShown || !w_.mediaRowShown())
        return;
    if (auto* button = w_.buttons.at(index))
        button->setEnabled(enabled);
    // A button under the pointer keeps its hover look.
    const bool hovered = w_.hover.HoverElementId() == 1030 + index;
    SetMediaButtonPicture(index, enabled ? (hovered ? 1 : 0) : 3);
    // Play/Pause follows the play state whichever button changed; so does
    // the full-screen button.
    SetMediaButtonToolTip(2);
    SetMediaButtonToolTip(8);
}

void MediaToolbar::UpdateTransportButtons()
{
    if (!w_.mediaRowShown || !w_.mediaRowShown())
        return;
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    const int32_t n = lists.ListItemCount(k);
    const int32_t i = lists.ListCurrentItem(k);
    // Play, Rewind, Back, Next, Fast Forward, Full Screen.
    bool on[6] = {false, false, false, false, false, false};
    if (n > 0) {
        const bool first = i <= 1;
        const bool last = !first && i >= n;
        on[0] = on[5] = true;
        on[1] = on[2] = !first;
        on[3] = on[4] = !last;
    }
    const int16_t order[6] = {2, 3, 4, 6, 7, 8};
    for (int b = 0; b < 6; ++b)
        SetMediaButtonEnabled(order[b], on[b]);
    const bool playing = isPlaying(lists, k);
    for (int16_t b : {5, 9, 10, 11})
        SetMediaButtonEnabled(b, playing);
}

void MediaToolbar::RefreshMediaButtonPictures()
{
    if (!built_)
        return;
    for (int16_t b = 0; b <= 15; ++b) {
        const auto* button = w_.buttons.at(b);
        const bool disabled = b >= 3 && b <= 7 && button && !button->enabled();
        SetMediaButtonPicture(b, disabled ? 3 : 0);
    }
}

void MediaToolbar::ShowMediaToolbarForKind(ListKind kind)
{
    auto& buttons = w_.buttons;
    if (!built_) {
        SetMediaButtonPicture(0, 0);
        SetMediaButtonToolTip(0);
        for (int16_t i = 1; i <= 15; ++i) {
            if (!buttons.exists(i))
                buttons.load(i);
            if (auto* b = buttons.at(i))
                b->setEnabled(true);
            SetMediaButtonPicture(i, 0);
            SetMediaButtonToolTip(i);
        }
        UpdateTransportButtons();
        built_ = true;
    }
    for (int i = 0; i <= 15; ++i) {
        if (auto* b = buttons.at(i)) {
            b->setVisible(true);
            b->zOrder(0);
        }
    }
    const auto hide = [&](std::initializer_list<int> which) {
        for (int i : which)
            if (auto* b = buttons.at(i))
                b->setVisible(false);
    };
    // The full-screen row has no room for the change of list.
    if (w_.placement.FullScreenMode() != 0)
        hide({1});
    auto& delayBox = w_.boxes[imagebox::DelayDisplay];
    auto& delayLabel = w_.labels[applabel::Delay];
    switch (kind) {
    case ListKind::Audio:
    case ListKind::Video: {
        if (kind == ListKind::Audio)
            hide({8, 9, 10, 11});
        hide({12, 13});
        delayBox.setVisible(false);
        w_.boxes[imagebox::VolumeTrack].setVisible(true);
        w_.boxes[imagebox::PositionTrack].setVisible(true);
        delayLabel.setVisible(false);
        sliders_.SetSliderTrackPictures(m_.services.Lists().ListItemCount(kind) < 1);
        break;
    }
    case ListKind::Image:
    case ListKind::WebSnippet:
    case ListKind::Link: {
        hide({5});
        if (kind != ListKind::Image)
            hide({8});
        hide({9, 10, 11, 14, 15});
        delayBox.setVisible(true);
        w_.boxes[imagebox::VolumeTrack].setVisible(false);
        w_.boxes[imagebox::PositionTrack].setVisible(false);
        const float d = w_.delayTime[ListKindIndex(kind)];
        const int tenths = d == 0.055f || !std::isfinite(d) ? 0 : static_cast<int>(vb::roundHalfEven(d * 10.0));
        delayLabel.setCaption(delayText(std::clamp(tenths, 0, kMaxDelayTenths)));
        delayLabel.setVisible(true);
        break;
    }
    case ListKind::DownloadFile:
        hide({4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15});
        delayBox.setVisible(false);
        w_.boxes[imagebox::VolumeTrack].setVisible(false);
        w_.boxes[imagebox::PositionTrack].setVisible(false);
        delayLabel.setVisible(false);
        break;
    case ListKind::None: break;
    }
    w_.layoutToolbar(kind);
    UpdateTransportButtons();
}

void MediaToolbar::HideMediaToolbar()
{
    if (!built_)
        return;
    hold_->stop();
    w_.boxes[imagebox::DelayDisplay].setVisible(false);
    w_.boxes[imagebox::VolumeTrack].setVisible(false);
    w_.boxes[imagebox::PositionTrack].setVisible(false);
    w_.labels[applabel::Delay].setVisible(false);
    w_.boxes[imagebox::TimePanel].setVisible(false);
    // The item number and count are the pane's labels outside the
    // full-screen row: the pane keeps them.
    if (w_.placement.FullScreenMode() != 0) {
        w_.labels[applabel::ListItemNumber].setVisible(false);
        w_.labels[applabel::ListItemCount].setVisible(false);
    }
    w_.buttons[0].setVisible(false);
    int64_t total = 0;
    for (ListKind k : kListKinds)
        total += m_.services.Lists().ListItemCount(k);
    if (total > 0) {
        for (int i = 1; i <= 15; ++i)
            if (auto* b = w_.buttons.at(i))
                b->setVisible(false);
        return;
    }
    for (int16_t i = 1; i <= 15; ++i)
        w_.unloadButton(i);
    built_ = false;
}

void MediaToolbar::cmdMediaControl_MouseMove(int index, int button, double x, double)
{
    const bool left = (button & platform::forms::LeftButton) != 0;
    if (index == 14 && left) {
        sliders_.DragVolumeKnob(2, static_cast<float>(x));
        return;
    }
    if (index == 15 && left) {
        sliders_.DragPositionKnob(2, static_cast<float>(x));
        return;
    }
    const auto code = static_cast<int16_t>(1030 + index);
    HoverTracking& hover = w_.hover;
    if (hover.HoverElementId() == code)
        return;
    hover.SetHoverElement(hover.HoverElementId());
    hover.SetHoverElementId(code);
    SetMediaButtonPicture(static_cast<int16_t>(index), 1);
}

bool MediaToolbar::held(int index) const
{
    return w_.latch.Held() && pointerOver && pointerOver(index);
}

void MediaToolbar::cmdMediaControl_MouseDown(int index, int button)
{
    w_.latch.Press();
    SetMediaButtonPicture(static_cast<int16_t>(index), 2);
    IListsService& lists = m_.services.Lists();
    switch (index) {
    case 0: m_.services.Menus().ShowMediaMenu(); break;
    case 1:
        // Change Playlist: the left button the next list, the right the one before.
        lists.ShowList(AdjacentListKind(lists.CurrentListKind(), button == platform::forms::LeftButton));
        break;
    case 3:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13: startHold(index); break;
    default: break;
    }
}

void MediaToolbar::startHold(int index)
{
    const ListKind k = m_.services.Lists().CurrentListKind();
    const auto holding = [this, index] { return held(index); };
    if (index == 3 || index == 7) {
        hold_->start(kStepTiming, [this, index] { return stepThroughList(index); }, holding, [this] {
            m_.services.Lists().SelectCurrentListItem();
            UpdateTransportButtons();
            m_.services.Lists().UpdatePlaylistButtons();
        });
    } else if (index == 10 || index == 11) {
        const uint8_t mode = index == 10 ? 2 : 1;
        hold_->start(kZoomTiming, [this, mode] {
            video_.ZoomVideo(mode);
            return true;
        }, holding);
    } else {
        const double shown = vb::val(w_.labels[applabel::Delay].caption());
        delayTenths_ = std::isfinite(shown) ? static_cast<int>(std::clamp(vb::roundHalfEven(shown * 10.0), 0.0,
                                                                          static_cast<double>(kMaxDelayTenths)))
                                            : 0;
        hold_->start(kDelayTiming, [this, index] { return stepDelay(index); }, holding,
                     [this, k] { slideShows_.SetDelayFromDisplay(k); });
    }
}

bool MediaToolbar::stepThroughList(int index)
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    if (!IsListKind(k))
        return false;
    int32_t i = lists.ListCurrentItem(k);
    const int32_t n = lists.ListItemCount(k);
    bool end = false;
    if (index == 3) {
        i -= 1;
        if (i < 1) {
            i = 1;
            end = true;
        }
    } else {
        i += 1;
        if (i > n) {
            i = n;
            end = true;
        }
    }
    lists.MakeCurrentItem(k, i);
    if (platform::forms::ListRows* rows = lists.ListItems(k)) {
        if (i >= 1 && i <= rows->count()) {
            rows->clearSelection();
            rows->setCurrentRow(i);
            if (auto* list = w_.listViews.at(ListKindNumber(k)))
                list->ensureVisible(i);
        }
    }
    lists.ShowListCount(false);
    return !end;
}

bool MediaToolbar::stepDelay(int index)
{
    delayTenths_ = std::clamp(delayTenths_ + (index == 12 ? -1 : 1), 0, kMaxDelayTenths);
    w_.labels[applabel::Delay].setCaption(delayText(delayTenths_));
    return delayTenths_ > 0 && delayTenths_ < kMaxDelayTenths;
}

void MediaToolbar::cmdMediaControl_MouseUp(int index, double x, double y)
{
    w_.latch.Release();
    // The release ends a held button's loop before its command runs.
    hold_->stop();
    SetMediaButtonPicture(static_cast<int16_t>(index), 4);
    const auto* control = w_.buttons.at(index);
    if (!control || x < 0 || y < 0 || x >= control->width() || y >= control->height())
        return;
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    switch (index) {
    case 2:
        if (isPlaying(lists, k))
            play_.PauseList(0, k);
        else
            play_.PlaySelectedItem(0);
        break;
    case 3:
    case 4: play_.PlayPreviousItem(); break;
    case 5: play_.StopList(k); break;
    case 6:
    case 7: play_.PlayNextItem(); break;
    case 8: w_.placement.ToggleFullScreen(w_.placement.FullScreenMode() != 0 ? 0 : -1); break;
    case 9: video_.ZoomVideo(0); break;
    case 14: sliders_.LetGoVolumeKnob(); break;
    case 15:
        sliders_.DragPositionKnob(3, static_cast<float>(x));
        sliders_.LetGoPositionKnob();
        break;
    default: break;
    }
}
