#include "media/playcontrol.h"

#include "contracts/services.h"
#include "core/globals.h"
#include "media/imageviewer.h"
#include "media/mediacontext.h"
#include "media/mediaengine.h"
#include "media/mediaplayer.h"
#include "media/slideshows.h"
#include "platform/win/listrows.h"

void PlayControl::PlaySelectedItem(int16_t mode)
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    // One item at a time: nothing starts while an open waits.
    if (engine_.Opening())
        return;
    if (IsListKind(k)) {
        const int32_t count = lists.ListItemCount(k);
        if (count == 0)
            return;
        const platform::forms::ListRows* rows = lists.ListItems(k);
        if (rows && rows->currentRow() > 0)
            lists.MakeCurrentItem(k, rows->currentRow());
        if (lists.ListCurrentItem(k) < 1 || lists.ListCurrentItem(k) > count)
            lists.MakeCurrentItem(k, 1);
        if (ListDownloadOptions[ListKindIndex(k)].mid(1, 1) == QLatin1String("1") || k == ListKind::DownloadFile) {
            m_.services.Downloads().StartListDownload(k, true, lists.ListCurrentItem(k));
            return;
        }
        if (mode == 0)
            lists.MarkPlaying(k);
    }
    ITabsService& tabs = m_.services.Tabs();
    const int16_t b = tabs.TabBrowserMap(tabs.CurrentTab());
    if (PlayerOutput* out = engine_.output(k)) {
        player_.PlayItem(*out);
    } else if (SlideShows::IsSlideShowList(k)) {
        // A slide show takes the current tab from the video and from the
        // other slide shows.
        if (b == lists.ListViewerBrowser(ListKind::Video))
            player_.ClosePlayer(engine_.video());
        slideShows_.SetDelayFromDisplay(k);
        const auto leave = [&](ListKind other) {
            if (b != lists.ListViewerBrowser(other))
                return;
            if (other == ListKind::Image)
                viewer_.StopImageList();
            else
                slideShows_.Pause(other);
        };
        if (k == ListKind::Image) {
            leave(ListKind::WebSnippet);
            leave(ListKind::Link);
            playStep(k);
        } else if (k == ListKind::WebSnippet) {
            leave(ListKind::Image);
            leave(ListKind::Link);
            lists.MarkViewerIn(k, b);
            lists.ShowSnippetListItem();
            tabs.UpdateTabTitle(tabs.CurrentTab() - tabButtonOffset_);
        } else {
            leave(ListKind::Image);
            leave(ListKind::WebSnippet);
            lists.MarkViewerIn(k, b);
            lists.ShowLinkListItem();
            tabs.UpdateTabTitle(tabs.CurrentTab() - tabButtonOffset_);
        }
        tabs.RefreshCurrentTabChrome();
    }
    m_.refreshControls();
    player_.ReportUnopenedItem();
}

void PlayControl::playStep(ListKind kind)
{
    if (PlayerOutput* out = engine_.output(kind)) {
        player_.PlayItem(*out);
        return;
    }
    switch (kind) {
    case ListKind::Image: viewer_.PlayImageListStep(); break;
    case ListKind::WebSnippet: m_.services.Lists().ShowSnippetListItem(); break;
    case ListKind::Link: m_.services.Lists().ShowLinkListItem(); break;
    // The players' lists step above; the download list does not step.
    case ListKind::None:
    case ListKind::Audio:
    case ListKind::Video:
    case ListKind::DownloadFile: break;
    }
}

void PlayControl::PauseList(int16_t scope, ListKind kind)
{
    // The states are written before the players pause: a player's pause
    // stops the timer the two share once the other list plays no more.
    IListsService& lists = m_.services.Lists();
    if (scope == 0) {
        if (SlideShows::IsSlideShowList(kind)) {
            slideShows_.Pause(kind);
            return;
        }
        lists.MarkStopped(kind);
        if (PlayerOutput* out = engine_.output(kind))
            player_.Pause(*out);
    } else if (scope == 1 || scope == 2) {
        for (ListKind k : kListKinds)
            if (SlideShows::IsSlideShowList(k) || (scope == 1 && IsPlayerList(k)))
                lists.MarkStopped(k);
        for (ListKind k : kListKinds)
            slideShows_.SetTimerEnabled(k, false);
        if (scope == 1) {
            player_.Pause(engine_.audio());
            player_.Pause(engine_.video());
        }
        lists.StopAllFetches();
    }
    m_.refreshControls();
}

void PlayControl::StopList(ListKind kind)
{
    if (PlayerOutput* out = engine_.output(kind)) {
        m_.services.Lists().MarkPlayerClosed(kind);
        player_.Stop(*out);
    }
    m_.refreshControls();
}

void PlayControl::PlayNextItem()
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    if (engine_.Opening())
        return;
    if (IsListKind(k))
        lists.StepCurrentItem(k, 1);
    playStep(k);
    m_.services.Tabs().SetStatusMessage(QString(), -1, -1);
    player_.ReportUnopenedItem();
    m_.services.Media().UpdateTransportButtons();
    lists.UpdatePlaylistButtons();
}

void PlayControl::PlayPreviousItem()
{
    IListsService& lists = m_.services.Lists();
    const ListKind k = lists.CurrentListKind();
    if (engine_.Opening())
        return;
    if (k == ListKind::Image) {
        // Back one image, or to the start of the page before.
        const int32_t item = lists.ListCurrentItem(k);
        lists.MakeCurrentItem(k, viewer_.ImagesPerView() < 2 ? item - 1 : item - 2 * viewer_.ImagesPerView() + 1);
        playStep(k);
    } else if (IsListKind(k) && k != ListKind::DownloadFile) {
        lists.StepCurrentItem(k, -1);
        playStep(k);
    }
    m_.services.Tabs().SetStatusMessage(QString(), -1, -1);
    player_.ReportUnopenedItem();
    m_.services.Media().UpdateTransportButtons();
    lists.UpdatePlaylistButtons();
}
