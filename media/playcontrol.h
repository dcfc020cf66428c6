#pragma once

// Play, pause, stop, next and previous for the list on show: the audio and
// video lists through their players, the image list through its viewer,
// the snippet and link lists through the lists' steps.

#include "contracts/listkind.h"

#include <cstdint>

struct MediaContext;
class MediaEngine;
class MediaPlayer;
class ImageViewer;
class SlideShows;

class PlayControl {
public:
    // tabButtonOffset: a tab button's caption is redrawn for its tab less
    // this.
    PlayControl(MediaContext& m, const int16_t& tabButtonOffset, MediaEngine& engine, MediaPlayer& player,
                ImageViewer& viewer, SlideShows& slideShows)
        : m_(m), tabButtonOffset_(tabButtonOffset), engine_(engine), player_(player), viewer_(viewer),
          slideShows_(slideShows)
    {
    }

    // mode 0 plays the list; any other mode only shows the selected item.
    void PlaySelectedItem(int16_t mode);
    // scope 0 the list kind, 1 every list (and every fetch), 2 the slide shows.
    void PauseList(int16_t scope, ListKind kind);
    void StopList(ListKind kind);
    void PlayNextItem();
    void PlayPreviousItem();

private:
    void playStep(ListKind kind);

    MediaContext& m_;
    const int16_t& tabButtonOffset_;
    MediaEngine& engine_;
    MediaPlayer& player_;
    ImageViewer& viewer_;
    SlideShows& slideShows_;
};
