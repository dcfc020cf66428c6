#pragma once

// The two players of the lists, as the command interpreter knows them: the
// audio list's ("Z5Audio") and the video list's ("Z5Video"), one open item
// each, opened by its file type, played, paused, stopped and closed through
// command strings; the position and length in milliseconds; the hand-off of
// a playing Net item to the download manager.

#include "contracts/listkind.h"
#include "core/busyflag.h"
#include "core/singlefiledownload.h"

#include <QString>

#include <cstdint>

struct MediaContext;
class VideoView;

namespace platform::forms {
class ListRows;
}

// One player: the list it plays, its alias and the item open on it.
struct PlayerOutput {
    // The audio or the video list.
    ListKind kind;
    // The name the command interpreter knows the player by.
    QString alias;
    // The item open on it ("" none).
    QString openPath{};
    // Where the playing item starts and ends on the device, and its length,
    // in ms. A length of 0 or less is one the device could not tell (a
    // stream, a Net item whose size was not known at its load).
    int32_t startMs = 0;
    int32_t endMs = 0;
    int32_t lengthMs = 0;

    bool isVideo() const { return kind == ListKind::Video; }
    bool lengthKnown() const { return lengthMs > 0; }
};

class MediaEngine {
public:
    // The video window (and a Windows Media audio item's) is made a child
    // of the video view's holder.
    MediaEngine(MediaContext& m, VideoView& video);

    PlayerOutput& audio() { return audio_; }
    PlayerOutput& video() { return video_; }
    // The player of an audio or video list; nullptr for any other kind.
    PlayerOutput* output(ListKind kind);

    // Opens the item of row index on the player. An item that cannot be
    // opened leaves the player closed, and is kept to be named
    // (UnopenedItem): the player's tick finds it stopped and the list steps on.
    void OpenItem(PlayerOutput& out, const QString& path, const platform::forms::ListRows* rows, int32_t index);
    // The item open on the player stopped because it failed while it
    // played (its stream stalled or was cut off): it is kept to be named
    // as one that could not be opened (UnopenedItem).
    void NoteFailedItem(const PlayerOutput& out);
    // Reads the open item's times and plays it: from where it stands (its
    // start once freshly opened, where it paused when it was open already;
    // a CD track from its own place on the disc).
    void StartItem(PlayerOutput& out);
    void Pause(PlayerOutput& out);
    // Stopped and wound back to its start.
    void Stop(PlayerOutput& out);
    // Stopped and closed: nothing is open on it.
    void CloseDevice(PlayerOutput& out);
    // True when the player plays nothing: stopped, or never opened ("No
    // such alias" for an item that could not be opened).
    bool IsStopped(const PlayerOutput& out);
    int32_t Position(const PlayerOutput& out);
    void Seek(const PlayerOutput& out, int32_t ms);
    int32_t Length(const PlayerOutput& out);
    // A Net item just opened on the player is fetched by the download
    // manager into the row's folder, as the list's download options say
    // (never a CD track). A fetch that fails is told on the status line.
    void DownloadPlaying(const PlayerOutput& out, bool justOpened);

    // An open waits for its item: the tick leaves the players alone and
    // no other item may start.
    bool Opening() const { return opening_.isSet(); }

    int16_t GetCdTrackNumber(const QString& path) const;
    int32_t GetCdTrackStart(int16_t track);
    int16_t GetCdCurrentTrack();

    // The name of the item the last play could not open, until it is told
    // ("" none).
    QString UnopenedItem;

private:
    // True when the item opened.
    bool open(const PlayerOutput& out, const QString& path);
    bool isCdTrack(const PlayerOutput& out) const;

    MediaContext& m_;
    VideoView& videoView_;
    PlayerOutput audio_{ListKind::Audio, QStringLiteral("Z5Audio")};
    PlayerOutput video_{ListKind::Video, QStringLiteral("Z5Video")};
    BusyFlag opening_;
    // The targets being downloaded now.
    SingleFileRuns downloads_;
};
