#include "lists/listplaysteps.h"

#include "contracts/services.h"
#include "core/globals.h"
#include "core/language.h"
#include "lists/listpanedisplay.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "mainwindow/controlindex.h"
#include "platform/base/apptimer.h"
#include "platform/base/paths.h"
#include "platform/win/ibrowser.h"
#include "platform/win/listrows.h"
#include "platform/win/listview.h"

#include <QUrl>

#include <algorithm>

namespace {

// Addresses a link row never opens: they would run script in the tab, or
// reach the program's own commands.
bool isRefusedTarget(const QString& target)
{
    const QString t = target.trimmed();
    return t.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("vbscript:"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("event:"), Qt::CaseInsensitive);
}

} // namespace

ListPlaySteps::ListPlaySteps(platform::forms::ControlArray<platform::forms::Timer>& timers, ServiceSet& services,
                             ListStores& stores, ListStates& states, ListPaneDisplay& display)
    : timers_(timers), services_(services), stores_(stores), states_(states), display_(display)
{
}

void ListPlaySteps::endOfEmptyList(ListKind kind)
{
    display_.ShowListCount(false);
    services_.Media().PauseList(0, kind);
}

void ListPlaySteps::endOfList(ListKind kind)
{
    platform::forms::ListRows& rows = stores_[kind];
    const int last = static_cast<int>(states_.ListItemCount(kind));
    if (last >= 1 && last <= rows.count() && !rows.isSelected(last)) {
        rows.setSelected(last, true);
        if (platform::forms::ListView* list = display_.listView(kind))
            list->ensureVisible(last);
    }
    display_.ShowListCount(false);
    services_.Media().PauseList(0, kind);
}

int32_t ListPlaySteps::imageRowsOrEnd()
{
    const int32_t count = states_.ListItemCount(ListKind::Image);
    if (count == 0) {
        // An empty image list goes back to offline.
        SetOptionDigit(ListDownloadOptions[ListKindIndex(ListKind::Image)], 1, 1);
        endOfEmptyList(ListKind::Image);
    }
    return count;
}

void ListPlaySteps::ShowImageListItem()
{
    const int32_t count = imageRowsOrEnd();
    if (count == 0)
        return;
    // The index moves with each cell filled; the media part reads it as
    // the cells come in.
    int32_t current = states_.ListCurrentItem(ListKind::Image);
    const auto moveTo = [this, &current](int32_t item) {
        current = item;
        states_.MakeCurrentItem(ListKind::Image, item);
    };
    const bool repeat = services_.Media().PlayModeOn(ListKind::Image, PlayMode::Repeat);
    const int perView = std::max<int>(1, services_.Media().ImagesPerView());
    if (repeat) {
        if (current > count)
            moveTo(1);
        if (current < 1)
            moveTo(std::max(1, count + 1 - perView));
    }
    IDownloadsService& fetcher = services_.Downloads();
    fetcher.BeginViewerFetch(true);
    fetcher.StartFetchSlot(0, current);
    for (int s = 1; s < perView; ++s) {
        moveTo(current + 1);
        if (current <= count) {
            fetcher.StartFetchSlot(static_cast<int16_t>(s), current);
        } else if (repeat) {
            moveTo(1);
            fetcher.StartFetchSlot(static_cast<int16_t>(s), 1);
        } else {
            fetcher.CountEmptyViewerCell();
            services_.Media().OnViewerImagesLoaded();
        }
    }
    services_.Media().UpdateTransportButtons();
    display_.SelectCurrentListItem();
}

void ListPlaySteps::NextImageListItem()
{
    const int32_t count = imageRowsOrEnd();
    if (count == 0)
        return;
    int32_t current = states_.ListCurrentItem(ListKind::Image);
    const bool repeat = services_.Media().PlayModeOn(ListKind::Image, PlayMode::Repeat);
    if (current > count && !repeat) {
        endOfList(ListKind::Image);
        return;
    }
    if (repeat && current > count) {
        current = 1;
        states_.MakeCurrentItem(ListKind::Image, current);
    }
    services_.Downloads().BeginViewerFetch(false);
    services_.Downloads().StartFetchSlot(0, current);
    services_.Media().UpdateTransportButtons();
    display_.SelectCurrentListItem();
}

bool ListPlaySteps::beginPageStep(ListKind kind)
{
    const int32_t current = states_.ListCurrentItem(kind);
    const int32_t count = states_.ListItemCount(kind);
    if (count == 0) {
        endOfEmptyList(kind);
        return false;
    }
    if (current > count) {
        endOfList(kind);
        return false;
    }
    // Neither viewer in front (or both in one tab): the video goes first.
    if (states_.ListViewerBrowser(ListKind::Video) == states_.ListViewerBrowser(ListKind::Image))
        services_.Media().CloseVideoPlayer();
    return true;
}

void ListPlaySteps::ShowSnippetListItem()
{
    if (!beginPageStep(ListKind::WebSnippet))
        return;
    const int32_t current = states_.ListCurrentItem(ListKind::WebSnippet);
    if (current >= 1)
        services_.Lists().ShowSnippetViewPage(0, stores_[ListKind::WebSnippet].column(current, 1));
    services_.Media().UpdateTransportButtons();
    display_.SelectCurrentListItem();
}

void ListPlaySteps::ShowLinkListItem()
{
    if (!beginPageStep(ListKind::Link))
        return;
    OpenLinkItem(states_.ListCurrentItem(ListKind::Link));
    services_.Media().UpdateTransportButtons();
    display_.SelectCurrentListItem();
}

void ListPlaySteps::OpenLinkItem(int32_t index)
{
    platform::forms::ListRows& rows = stores_[ListKind::Link];
    if (index < 1 || index > rows.count())
        return;
    const QString address = rows.column(index, 1);
    states_.AdderRecord().address = address;
    QString target = address;
    if (address.right(4).compare(QLatin1String(".URL"), Qt::CaseInsensitive) == 0) {
        const QString file = address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                                 ? QUrl(address).toLocalFile()
                                 : platform::paths::toLocal(address);
        target = ReadIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), QString(), file);
    }
    ITabsService& tabs = services_.Tabs();
    const bool playing = states_.ListPlayStateOf(ListKind::Link) == ListPlayState::Playing;
    const int16_t browser = playing ? states_.ListViewerBrowser(ListKind::Link) : tabs.TabBrowserMap(tabs.CurrentTab());
    if (isRefusedTarget(target)) {
        // Never run: the row is named on the status line and, while the
        // list plays, the slide show goes on to the next row.
        tabs.SetStatusMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9070"),
                                            QStringLiteral("A script link is not opened"))
                                  + QStringLiteral(": ") + address,
                              -1, -1);
        if (playing)
            if (auto* t = timers_.at(apptimer::LinkShow))
                t->setEnabled(true);
    } else if (platform::browser::IBrowser* b = tabs.Browser(browser)) {
        states_.MarkStepLoading(ListKind::Link, browser);
        b->navigate2(target);
    }
    tabs.SetViewKind(browser, TabViewKind::LinkItem);
    display_.SelectCurrentListItem();
}
