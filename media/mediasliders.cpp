#include "media/mediasliders.h"

#include "contracts/services.h"
#include "core/globals.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/skinvalues.h"
#include "media/mediacontext.h"
#include "media/mediaengine.h"
#include "platform/base/holdrepeat.h"
#include "platform/base/mediainterfaces.h"
#include "platform/base/vbrt.h"
#include "platform/win/controls.h"

#include <cmath>

namespace {

// Indexes of a track's geometry: leftmost and rightmost knob Left, half the
// knob's width, the travel, the knob's width.
enum Track { MinX = 0, MaxX = 1, HalfKnob = 2, Range = 3, KnobWidth = 4 };

// The knobs among the media row's buttons.
constexpr int kVolumeKnob = 14;
constexpr int kPositionKnob = 15;

constexpr platform::HoldRepeat::Timing kGlide{25, 25};
constexpr float kGlideStep = 10;

float stepTowards(float cur, float target)
{
    if (target < cur)
        return std::max(cur - kGlideStep, target);
    if (target > cur)
        return std::min(cur + kGlideStep, target);
    return cur;
}

// The lists whose knobs a drag moves: the audio and video lists, and the
// place kept for no list.
bool hasKnobs(ListKind kind)
{
    return kind == ListKind::None || IsPlayerList(kind);
}

} // namespace

MediaSliders::MediaSliders(MediaContext& m, const SliderWindow& window, MediaEngine& engine)
    : m_(m), w_(window), engine_(engine), volumeGlide_(std::make_unique<platform::HoldRepeat>()),
      positionGlide_(std::make_unique<platform::HoldRepeat>())
{
}

MediaSliders::~MediaSliders() = default;

void MediaSliders::moveKnob(int index, float x)
{
    if (auto* knob = w_.buttons.at(index))
        knob->setLeft(x);
}

void MediaSliders::keepVolume(ListKind kind, float x)
{
    const auto& t = w_.volumeTrack;
    w_.volumeKnobX[ListKindIndex(kind)] = x;
    if (t[Range] > 0)
        w_.volumeFraction[ListKindIndex(kind)] = (x - t[MinX]) / t[Range];
}

void MediaSliders::keepPosition(ListKind kind, float x)
{
    const auto& t = w_.positionTrack;
    w_.positionKnobX[ListKindIndex(kind)] = x;
    if (t[Range] > 0)
        w_.positionFraction[ListKindIndex(kind)] = (x - t[MinX]) / t[Range];
}

void MediaSliders::DragVolumeKnob(uint8_t mode, float X)
{
    if (volumeKnob_)
        return;
    const ListKind k = m_.services.Lists().CurrentListKind();
    if (!hasKnobs(k))
        return;
    const auto& t = w_.volumeTrack;
    if (mode == 1) {
        volumeKnob_.set(true);
        volumeKind_ = k;
        volumeTarget_ = X + t[MinX] - t[HalfKnob] - t[KnobWidth] / 2;
        volumeCur_ = w_.volumeKnobX[ListKindIndex(k)];
        volumeGlide_->start(kGlide, [this] { return volumeStep(); }, [this] { return w_.latch.Held(); },
                            [this] { endVolumeGlide(); });
        return;
    }
    keepVolume(k, MoveVolumeKnob(X + w_.volumeKnobX[ListKindIndex(k)] - t[HalfKnob]));
}

bool MediaSliders::volumeStep()
{
    volumeCur_ = MoveVolumeKnob(stepTowards(volumeCur_, volumeTarget_));
    return volumeCur_ != volumeTarget_;
}

void MediaSliders::endVolumeGlide()
{
    keepVolume(volumeKind_, volumeCur_);
    volumeKnob_.set(false);
}

float MediaSliders::MoveVolumeKnob(float x)
{
    const auto& t = w_.volumeTrack;
    if (x <= t[MinX])
        x = t[MinX];
    if (x >= t[MaxX])
        x = t[MaxX];
    moveKnob(kVolumeKnob, x);
    IListsService& lists = m_.services.Lists();
    if (lists.ListPlayStateOf(lists.CurrentListKind()) == ListPlayState::Playing)
        ApplyVolumeKnob(x);
    return x;
}

void MediaSliders::ApplyVolumeKnob(float x)
{
    const auto& t = w_.volumeTrack;
    if (t[Range] <= 0)
        return;
    const float fraction = (x - t[MinX]) / t[Range];
    int32_t minimum = 0;
    int32_t maximum = 0;
    OpenMasterVolume(minimum, maximum);
    const float value = static_cast<float>(minimum) + static_cast<float>(maximum - minimum) * fraction;
    ApplyMixerVolume(static_cast<int32_t>(vb::roundHalfEven(value)));
}

void MediaSliders::ApplyShownListVolume()
{
    const ListKind k = m_.services.Lists().CurrentListKind();
    if (IsPlayerList(k))
        ApplyVolumeKnob(w_.volumeKnobX[ListKindIndex(k)]);
}

void MediaSliders::OpenMasterVolume(int32_t& minimum, int32_t& maximum)
{
    int32_t lo = 0;
    int32_t hi = 0;
    if (m_.mixer.range(lo, hi)) {
        minimum = lo;
        maximum = hi;
    }
}

bool MediaSliders::ApplyMixerVolume(int32_t value)
{
    if (SavedMasterVolume == -1) {
        int32_t found = 0;
        if (m_.mixer.get(found))
            SavedMasterVolume = found < 0 ? -found : found;
    }
    return m_.mixer.set(value);
}

float MediaSliders::clampPosition(float x) const
{
    const auto& t = w_.positionTrack;
    if (x <= t[MinX])
        x = t[MinX];
    if (x >= t[MaxX])
        x = t[MaxX];
    return x;
}

void MediaSliders::DragPositionKnob(uint8_t mode, float X)
{
    const ListKind k = m_.services.Lists().CurrentListKind();
    if (!hasKnobs(k) || positionGlide_->running())
        return;
    const auto& t = w_.positionTrack;
    positionKnob_.set(true);
    positionKind_ = k;
    if (mode == 1) {
        positionTarget_ = X + t[MinX] - t[HalfKnob] - t[KnobWidth] / 2;
        positionCur_ = w_.positionKnobX[ListKindIndex(k)];
        // The knob glides to the click and waits there for the release.
        positionGlide_->start(kGlide, [this] {
            positionCur_ = stepTowards(positionCur_, positionTarget_);
            moveKnob(kPositionKnob, positionCur_);
            return true;
        }, [this] { return w_.latch.Held(); }, [this] { endPositionGlide(); });
        return;
    }
    positionCur_ = X + w_.positionKnobX[ListKindIndex(k)] - t[HalfKnob];
    const float x = clampPosition(positionCur_);
    moveKnob(kPositionKnob, x);
    SeekFromPositionKnob(mode, x);
    keepPosition(k, x);
    positionKnob_.set(false);
}

void MediaSliders::endPositionGlide()
{
    const float x = clampPosition(positionCur_);
    moveKnob(kPositionKnob, x);
    SeekFromPositionKnob(1, x);
    keepPosition(positionKind_, x);
    positionKnob_.set(false);
}

float MediaSliders::SeekFromPositionKnob(uint8_t mode, float x)
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    const PlayerOutput* out = engine_.output(k);
    if ((mode != 1 && mode != 3) || !out || lists.ListPlayStateOf(k) != ListPlayState::Playing)
        return x;
    const auto& t = w_.positionTrack;
    if (t[Range] <= 0)
        return x;
    const float fraction = (x - t[MinX]) / t[Range];
    engine_.Seek(*out, static_cast<int32_t>(vb::roundHalfEven(out->startMs + fraction * static_cast<float>(out->lengthMs))));
    return x;
}

void MediaSliders::ShowPosition(const PlayerOutput& out, int32_t position)
{
    if (!out.lengthKnown())
        return;
    const auto& t = w_.positionTrack;
    const float x = clampPosition(t[MinX] + static_cast<float>(position - out.startMs)
                                                * (t[Range] / static_cast<float>(out.lengthMs)));
    keepPosition(out.kind, x);
    moveKnob(kPositionKnob, x);
}

void MediaSliders::ResetPositionKnob(ListKind kind)
{
    if (!IsPlayerList(kind))
        return;
    const float start = w_.positionTrack[MinX];
    w_.positionKnobX[ListKindIndex(kind)] = start;
    w_.positionFraction[ListKindIndex(kind)] = 0;
    if (w_.mediaRowShown && w_.mediaRowShown())
        moveKnob(kPositionKnob, start);
}

void MediaSliders::SetSliderTrackPictures(bool empty)
{
    SetSkinPicture(w_.boxes[imagebox::VolumeTrack], empty ? 411 : 412);
    SetSkinPicture(w_.boxes[imagebox::PositionTrack], empty ? 416 : 417);
}
