#include "media/mediaplayer.h"

#include "contracts/services.h"
#include "core/language.h"
#include "media/mediacontext.h"
#include "media/mediaengine.h"
#include "media/mediasliders.h"
#include "media/playertimer.h"
#include "media/videoview.h"
#include "platform/win/listrows.h"

namespace {

// The media row's Stop button.
constexpr int16_t kStopButton = 5;

} // namespace

void MediaPlayer::PlayItem(PlayerOutput& out)
{
    IListsService& lists = m_.services.Lists();
    const int32_t index = lists.ListCurrentItem(out.kind);
    if (index < 1 || index > lists.ListItemCount(out.kind)) {
        ClosePlayer(out);
        return;
    }
    lists.SelectCurrentListItem();
    m_.services.Media().UpdateTransportButtons();
    if (out.isVideo() && lists.ListViewerBrowser(ListKind::Video) == -1) {
        // No tab shows the video: the view is prepared afresh, over the
        // current tab and in front of whatever it shows.
        out.openPath.clear();
        video_.HideVideoArea(true);
    }
    const platform::forms::ListRows* rows = lists.ListItems(out.kind);
    const QString path = rows ? rows->column(index, 1) : QString();
    bool opened = false;
    if (path != out.openPath || PlayModeOn(out.kind, PlayMode::Repeat)) {
        engine_.CloseDevice(out);
        engine_.OpenItem(out, path, rows, index);
        opened = true;
    }
    engine_.StartItem(out);
    engine_.DownloadPlaying(out, opened);
    if (out.isVideo()) {
        if (video_.VideoAreaMark.isEmpty())
            video_.PrepareVideoView();
        else
            video_.FitVideoToWidth();
    }
    sliders_.ApplyShownListVolume();
    lists.MarkPlaying(out.kind);
    timer_.Start();
    m_.enableMediaButton(kStopButton, true);
}

void MediaPlayer::Pause(PlayerOutput& out)
{
    timer_.ReleaseFor(out.kind);
    engine_.Pause(out);
    m_.enableMediaButton(kStopButton, false);
}

void MediaPlayer::Stop(PlayerOutput& out)
{
    timer_.ReleaseFor(out.kind);
    engine_.Stop(out);
    engine_.CloseDevice(out);
    endPosition(out);
    // The video's stop leaves Stop disabled whichever list shows; the
    // audio's only while the audio list shows.
    if (out.isVideo() || m_.services.Lists().CurrentListKind() == out.kind)
        m_.enableMediaButton(kStopButton, false);
}

void MediaPlayer::endPosition(const PlayerOutput& out)
{
    timer_.StopWhenIdle();
    sliders_.ResetPositionKnob(out.kind);
}

void MediaPlayer::giveBackVideoTab()
{
    IListsService& lists = m_.services.Lists();
    video_.HideVideoArea(true);
    const int16_t browser = lists.ListViewerBrowser(ListKind::Video);
    if (browser >= 0) {
        ITabsService& tabs = m_.services.Tabs();
        tabs.SetViewKind(browser, TabViewKind::WebPage);
        tabs.UpdateTabTitle(tabs.TabOfBrowser(browser) - tabButtonOffset_);
    }
    lists.MarkViewerGone(ListKind::Video);
}

void MediaPlayer::ClosePlayer(PlayerOutput& out)
{
    if (out.isVideo())
        giveBackVideoTab();
    engine_.CloseDevice(out);
    endPosition(out);
    IListsService& lists = m_.services.Lists();
    lists.MarkPlayerClosed(out.kind);
    if (lists.CurrentListKind() == out.kind)
        m_.refreshControls();
}

void MediaPlayer::TickPlayers(bool shownWaits)
{
    const ListKind shown = m_.services.Lists().CurrentListKind();
    if (!shownWaits)
        tick(shown, true);
    for (const ListKind kind : {ListKind::Audio, ListKind::Video})
        if (kind != shown)
            tick(kind, false);
}

void MediaPlayer::tick(ListKind kind, bool shown)
{
    PlayerOutput* out = engine_.output(kind);
    if (!out || m_.services.Lists().ListPlayStateOf(kind) != ListPlayState::Playing || engine_.Opening())
        return;
    // The position step.
    const int32_t position = engine_.Position(*out);
    // The end-of-item step, and the advance. A player without an item (one
    // that could not be opened) counts as stopped.
    if (ItemEnded(engine_.IsStopped(*out), *out, position)) {
        onItemEnded(*out);
        return;
    }
    if (shown)
        sliders_.ShowPosition(*out, position);
}

bool MediaPlayer::ItemEnded(bool stopped, const PlayerOutput& out, int32_t position)
{
    return stopped || (out.lengthKnown() && position >= out.endMs);
}

void MediaPlayer::onItemEnded(PlayerOutput& out)
{
    // An item that failed while it played is named as the list steps on.
    engine_.NoteFailedItem(out);
    endPosition(out);
    advance(out);
}

void MediaPlayer::advance(PlayerOutput& out)
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = out.kind;
    const int32_t count = lists.ListItemCount(k);
    const int32_t next = lists.ListCurrentItem(k) + 1;
    const bool repeat = PlayModeOn(k, PlayMode::Repeat);
    if (PlayModeOn(k, PlayMode::Single)) {
        if (repeat)
            PlayItem(out);
        else
            ClosePlayer(out);
    } else if (PlayModeOn(k, PlayMode::Shuffle)) {
        const double r = m_.random ? m_.random() : 0.0;
        lists.MakeCurrentItem(k, static_cast<int32_t>(static_cast<double>(count) * r + 1));
        PlayItem(out);
    } else if (repeat) {
        lists.MakeCurrentItem(k, next > count ? 1 : next);
        PlayItem(out);
    } else {
        lists.MakeCurrentItem(k, next);
        if (next <= count)
            PlayItem(out);
        else
            ClosePlayer(out);
    }
    // The status line names an item that could not be opened until the
    // list reaches one that plays.
    if (!ReportUnopenedItem() && failureShown_) {
        failureShown_ = false;
        m_.services.Tabs().ShowMediaStateStatus();
    }
}

bool MediaPlayer::ReportUnopenedItem()
{
    QString& name = engine_.UnopenedItem;
    if (name.isEmpty())
        return false;
    m_.services.Tabs().SetStatusMessage(
        GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9080"), QStringLiteral("This item could not be opened:"))
            + QLatin1Char(' ') + name,
        -1, -1);
    name.clear();
    failureShown_ = true;
    return true;
}

bool MediaPlayer::ListPlayModes::*MediaPlayer::flagOf(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Repeat: return &ListPlayModes::repeat;
    case PlayMode::Single: return &ListPlayModes::single;
    case PlayMode::Shuffle: return &ListPlayModes::shuffle;
    }
    return &ListPlayModes::repeat;
}

bool MediaPlayer::PlayModeOn(ListKind kind, PlayMode mode) const
{
    return modes_[ListKindIndex(kind)].*flagOf(mode);
}

void MediaPlayer::SetPlayMode(ListKind kind, PlayMode mode, bool on)
{
    modes_[ListKindIndex(kind)].*flagOf(mode) = on;
}
