#pragma once

// The volume and position sliders of the audio and video lists: knob
// glides towards a click, drags, the seek of the position knob, the knob
// that follows the playing item, and the master volume the volume knob
// sets (the volume found first is kept to give back at exit).

#include "contracts/listkind.h"
#include "core/busyflag.h"
#include "platform/win/controlarray.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ButtonLatch;
struct MediaContext;
class MediaEngine;
struct PlayerOutput;

namespace platform {
class HoldRepeat;
}

namespace platform::forms {
class Image;
}

// The pieces of the main window the sliders draw on and keep their places
// in. A track's geometry: its leftmost and rightmost knob Left, half the
// knob's width, the travel and the knob's width; each knob's Left and
// fraction of its travel by list kind (audio and video).
struct SliderWindow {
    // A glide goes on while the button is held.
    const ButtonLatch& latch;
    // The knob follows the playing item only while the media row shows.
    std::function<bool()> mediaRowShown;
    // Each player list's volume, as the fraction of its track's travel.
    std::array<float, 3>& volumeFraction;
    // The media row's buttons (cmdMediaControl): the knobs are two of them.
    platform::forms::ControlArray<platform::forms::Image>& buttons;
    // The chrome's pictures (ImageBox): the tracks are two of them.
    platform::forms::ControlArray<platform::forms::Image>& boxes;
    std::array<float, 5>& volumeTrack;
    std::array<float, 5>& positionTrack;
    std::array<float, 3>& volumeKnobX;
    std::array<float, 3>& positionKnobX;
    std::array<float, 3>& positionFraction;
};

class MediaSliders {
public:
    // The position knob seeks the player of the list on show.
    MediaSliders(MediaContext& m, const SliderWindow& window, MediaEngine& engine);
    ~MediaSliders();
    MediaSliders(const MediaSliders&) = delete;
    MediaSliders& operator=(const MediaSliders&) = delete;

    // mode 1: a click on the track at X (twips from the track's left): the
    // knob glides there, 10 twips every 25 ms; 2: a drag, X from the knob.
    void DragVolumeKnob(uint8_t mode, float X);
    float MoveVolumeKnob(float x);
    void ApplyVolumeKnob(float x);
    // The volume knob of the list on show (audio or video) sets the master
    // volume; nothing for the other lists.
    void ApplyShownListVolume();
    // mode 1 a click on the track (the knob glides while the button is held
    // and seeks once at the release), 2 a drag, 3 the knob's release.
    void DragPositionKnob(uint8_t mode, float X);
    float SeekFromPositionKnob(uint8_t mode, float x);
    // The position knob of the player's list at position (ms on the
    // device). An item whose length is not known keeps its knob where it is.
    void ShowPosition(const PlayerOutput& out, int32_t position);
    // The list's position knob back to the track's start.
    void ResetPositionKnob(ListKind kind);
    void SetSliderTrackPictures(bool empty);

    void OpenMasterVolume(int32_t& minimum, int32_t& maximum);
    bool ApplyMixerVolume(int32_t value);

    // A knob is held from the press on its track or its drag until its
    // glide ends, the button is released or the pointer leaves it: the
    // one-second tick leaves the position knob alone meanwhile, and a
    // second glide of the volume knob cannot start.
    bool VolumeKnobHeld() const { return volumeKnob_.isSet(); }
    bool PositionKnobHeld() const { return positionKnob_.isSet(); }
    void LetGoVolumeKnob() { volumeKnob_.set(false); }
    void LetGoPositionKnob() { positionKnob_.set(false); }

private:
    bool volumeStep();
    void endVolumeGlide();
    void endPositionGlide();
    void moveKnob(int index, float x);
    float clampPosition(float x) const;
    // The list's knob Left and fraction of the track's travel.
    void keepVolume(ListKind kind, float x);
    void keepPosition(ListKind kind, float x);

    MediaContext& m_;
    SliderWindow w_;
    MediaEngine& engine_;
    // The glides: a step every 25 ms while the button is held.
    std::unique_ptr<platform::HoldRepeat> volumeGlide_;
    std::unique_ptr<platform::HoldRepeat> positionGlide_;
    BusyFlag volumeKnob_;
    BusyFlag positionKnob_;
    // The glide under way: its list kind, target and knob place.
    ListKind volumeKind_ = ListKind::None;
    float volumeTarget_ = 0;
    float volumeCur_ = 0;
    ListKind positionKind_ = ListKind::None;
    float positionTarget_ = 0;
    float positionCur_ = 0;
};
