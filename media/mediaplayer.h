#pragma once

// The players as the audio and video lists see them: the list's current
// item played, paused, stopped, or its player closed; the tick of the
// one-second timer, as a player's main loop runs it (where the item is,
// whether it has ended, the step to the next item), with one rule for the
// end of an item whether its list is on show or behind another; the rules
// that choose the next item (Single, Shuffle, Repeat, in that order); and
// the name of an item that could not be opened or failed as it played, in
// the status line.

#include "contracts/listkind.h"
#include "contracts/media.h"

#include <array>
#include <cstdint>

struct MediaContext;
class MediaEngine;
class MediaSliders;
class PlayerTimer;
class VideoView;
struct PlayerOutput;

class MediaPlayer {
public:
    // tabButtonOffset: a tab button's caption is redrawn for its tab less
    // this.
    MediaPlayer(MediaContext& m, const int16_t& tabButtonOffset, MediaEngine& engine, MediaSliders& sliders,
                VideoView& video, PlayerTimer& timer)
        : m_(m), tabButtonOffset_(tabButtonOffset), engine_(engine), sliders_(sliders), video_(video), timer_(timer)
    {
    }

    // Plays the list's current item (the one open already goes on from
    // where it is, unless the list repeats); a current item out of the
    // list closes the player.
    void PlayItem(PlayerOutput& out);
    void Pause(PlayerOutput& out);
    // Stopped, wound back and closed; the list stays as it is.
    void Stop(PlayerOutput& out);
    // Closed, and the list's player with it (the video gives its tab back).
    void ClosePlayer(PlayerOutput& out);

    // One tick of the one-second timer for both players, the list on show
    // first: for each player whose list plays, the position step reads where
    // its item is, the end-of-item step decides by ItemEnded whether the
    // item has ended, and then the advance step plays the next item; an item
    // under way moves the knob only when its list is on show. shownWaits
    // (a button held, the position knob gliding) leaves the player of the
    // list on show alone until the release: its knob is the user's.
    void TickPlayers(bool shownWaits);
    // The end of an item, for the list on show and the lists behind it
    // alike: the player stopped (the end of its media, an error, or no item
    // open), or the position reached the item's end. A length the device
    // cannot tell (a stream, a Net item whose size was not known at its
    // load) has no end to reach: such an item ends only when the player
    // stops.
    static bool ItemEnded(bool stopped, const PlayerOutput& out, int32_t position);

    // Names the item the last play could not open in the status line;
    // false when every item opened.
    bool ReportUnopenedItem();

    // The lists' play modes, as the media menu sets them.
    bool PlayModeOn(ListKind kind, PlayMode mode) const;
    void SetPlayMode(ListKind kind, PlayMode mode, bool on);

private:
    void tick(ListKind kind, bool shown);
    // The item ended: the knob back to its start, the next item by the rules.
    void onItemEnded(PlayerOutput& out);
    void advance(PlayerOutput& out);
    // The player plays no item any more: its knob back to the start, and
    // the shared timer stopped once neither player plays.
    void endPosition(const PlayerOutput& out);
    // The video's tab shows its page again.
    void giveBackVideoTab();

    MediaContext& m_;
    const int16_t& tabButtonOffset_;
    MediaEngine& engine_;
    MediaSliders& sliders_;
    VideoView& video_;
    PlayerTimer& timer_;
    // The status line names an item that could not be opened.
    bool failureShown_ = false;
    // The play modes of each list, by its kind.
    struct ListPlayModes {
        bool repeat = false;
        bool single = false;
        bool shuffle = false;
    };
    static bool ListPlayModes::*flagOf(PlayMode mode);
    PerListKind<ListPlayModes> modes_{};
};
