#pragma once

// What the other subsystems ask of the media player and its viewers.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>

// The play modes the media menu sets for a list: Repeat (the audio, video
// and image lists), Single and Shuffle (the audio and video lists).
enum class PlayMode : int16_t {
    Repeat,
    Single,
    Shuffle,
};

class IMediaService {
public:
    virtual ~IMediaService() = default;

    // ---- Players ----
    // The master volume; the first call keeps the volume found.
    virtual void ApplyMixerVolume(int32_t value) = 0;
    // Stops the players ("stop Z5Audio", "stop Z5Video", "close all").
    virtual void StopAllPlayers() = 0;
    virtual void StopAudio() = 0;
    virtual void StopVideo() = 0;
    // Closes the audio player (its device and its tab state).
    virtual void CloseAudioPlayer() = 0;
    // One tick of the one-second timer the two players share: each player
    // whose list plays is asked where its item is and whether the item has
    // ended, by one rule whether its list is on show or behind another; an
    // ended item gives way to the next. The knob of the list on show
    // follows its item; while a button is held or the position knob glides,
    // the list on show waits for the release.
    virtual void TickPlayers() = 0;

    // The list's play mode is on; every mode starts off.
    virtual bool PlayModeOn(ListKind kind, PlayMode mode) const = 0;
    // The media menu turns the list's play mode on or off.
    virtual void TogglePlayMode(ListKind kind, PlayMode mode) = 0;

    // ---- Play control of the current list (arrow keys, buttons) ----
    virtual void PlayPreviousItem(int16_t mode) = 0;
    virtual void PlayNextItem(int16_t mode) = 0;
    virtual void PlaySelectedItem(int16_t mode) = 0;
    // scope 0 one list, 1 also every fetch.
    virtual void PauseList(int16_t scope, ListKind kind) = 0;
    // The list's player stops and closes (audio and video lists).
    virtual void StopList(ListKind kind) = 0;

    // ---- The viewers in tabs ----
    virtual void CloseVideoPlayer() = 0;
    virtual void PrepareVideoView() = 0;
    virtual void PlaceVideoView() = 0;
    // The images a page of the image viewer shows (1, 2, 3, 4, 6 or 8, as
    // the media menu chose; 1 at the start and again once the image list
    // stops).
    virtual uint8_t ImagesPerView() const = 0;
    virtual void SetImagesPerView(uint8_t count) = 0;
    // The viewer fits a single image into its pane (on at the start, and
    // always for a page of several images).
    virtual bool AutoImageResize() const = 0;
    virtual void SetAutoImageResize(bool on) = 0;
    virtual void StopImageList() = 0;
    virtual void LayoutImageViewer() = 0;
    virtual void RelayoutImageViewer() = 0;
    virtual void ClearViewerImages() = 0;
    // One more image of the viewer page is in.
    virtual void OnViewerImagesLoaded() = 0;
    virtual void SetPageScrollOn() = 0;
    // The holder of the viewer cells hidden (a single image shows as a page
    // in the viewer tab instead).
    virtual void HideImageViewer() = 0;
    // Cell 0-7 shows the picture file (widthPx x heightPx as its header
    // says) fitted into the cell, never enlarged, and the holder shows.
    virtual void ShowViewerImage(int16_t cell, const QString& path, int32_t widthPx, int32_t heightPx) = 0;
    // Cell 0-7 emptied.
    virtual void ClearViewerImage(int16_t cell) = 0;

    // ---- The media toolbar ----
    virtual void ShowMediaToolbarForKind(ListKind kind) = 0;
    virtual void HideMediaToolbar() = 0;
    virtual void RefreshMediaButtonPictures() = 0;
    virtual void SetMediaButtonPicture(int16_t index, int16_t state) = 0;
    virtual void SetMediaButtonToolTip(int16_t index) = 0;
    // The pointer left the media row's button: its normal picture (a
    // disabled transport button keeps its own); a knob left ends its glide.
    virtual void LeaveMediaButton(int16_t index) = 0;
    virtual void UpdateTransportButtons() = 0;
    // mode 1: the knob glides towards x (twips) while the button is held.
    virtual void DragVolumeKnob(uint8_t mode, float x) = 0;
    virtual void DragPositionKnob(uint8_t mode, float x) = 0;
    // The slider tracks' pictures: empty (true) or with a list to play.
    virtual void SetSliderTrackPictures(bool empty) = 0;

    // The number (1-9) of the special folder whose display name this is; 0
    // for none.
    virtual uint8_t SpecialFolderDisplayName(const QString& name) = 0;
};
