#include "mainwindow/apptimers.h"

#include "core/cleanup.h"
#include "core/globals.h"
#include "core/settingsstore.h"
#include "mainwindow/frmexplorer.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/menubarpopups.h"
#include "contracts/services.h"
#include "mainwindow/shortcuts.h"
#include "platform/base/commandline.h"
#include "platform/base/vbrt.h"

#include <QTimer>

namespace {

void unloadWhenClosing(frmExplorer& f)
{
    if (CloseRequested != 0)
        f.unload();
}

// The typed addresses ("url1", "url2", ... up to the first missing one) and
// the visited ones, offered while the address is typed.
void EnableAddressAutoComplete(frmExplorer& f)
{
    constexpr int kMaxOffered = 1000;
    QStringList items;
    for (int n = 1; n <= kMaxOffered; ++n) {
        const QString url = ReadTypedUrl(QStringLiteral("url") + QString::number(n));
        if (url.isEmpty())
            break;
        items << url;
    }
    int32_t count = 0;
    for (const QString& url : ListVisitedHistory(false, true, count)) {
        if (items.size() >= kMaxOffered)
            break;
        if (!items.contains(url))
            items << url;
    }
    f.WBTextBox[wbtextbox::Address].setCompletions(items);
}

void firstTick(frmExplorer& f)
{
    f.services().Tabs().SetTabStateRecord(0, QStringLiteral("0|1|0|0|0|-1"));
    f.services().Tabs().OpenWB_StartPage(vb::trim(platform::commandline::text()).isEmpty() ? StartPageMode::Setting
                                                                                          : StartPageMode::CommandLine);
    // The window itself: activation comes late on this desktop, and the
    // active window at this tick may be none.
    f.MainHwnd = reinterpret_cast<quintptr>(f.window());
    f.services().Menus().SetButtonTooltips();
    if (f.GeneralOptionBytes[OptUseTxtAutoComplete] == 1)
        EnableAddressAutoComplete(f);
    f.Ticks().ResumeHousekeeping();
}

void PollSingleInstanceHandOff(frmExplorer& f)
{
    if (f.GeneralOptionBytes[OptRunOneInstanceOnly] != 1)
        return;
    if (++f.TickCounter >= 10) {
        f.services().Tabs().ReadHandOffFiles();
        f.TickCounter = 0;
    }
}

void OpenPendingUrl(frmExplorer& f)
{
    if (f.PendingUrl.isEmpty())
        return;
    const QString folder = f.PendingUrl;
    f.PendingUrl.clear();
    f.services().Lists().OpenGroupFolder(2, folder);
}

void housekeeping(frmExplorer& f)
{
    f.Input().PollHotKeys();
    // A key may have closed the window: nothing more opens or loads.
    if (CloseRequested != 0) {
        unloadWhenClosing(f);
        return;
    }
    PollSingleInstanceHandOff(f);
    OpenPendingUrl(f);
    f.services().Tabs().CloseDuplicatePopupTabs();
    f.services().Tabs().RefreshDownloadStatusFrames();
    f.services().Tabs().FixScrollOfCurrentPage();
    unloadWhenClosing(f);
}

void WatchMenuBarPopup(frmExplorer& f)
{
    if (f.services().Menus().SubClassStatus())
        RollOverMenuBar(f);
    else
        EndMenuBarMode(f);
    unloadWhenClosing(f);
}

// The list of a slide-show timer.
ListKind listOfSlideShowTimer(int timer)
{
    for (const ListKind kind : {ListKind::Image, ListKind::WebSnippet, ListKind::Link})
        if (apptimer::SlideShowOf(kind) == timer)
            return kind;
    return ListKind::None;
}

// One step of a playing list's slide show; each show routine enables the
// list's timer again for the next step.
void stepSlideShow(frmExplorer& f, ListKind kind)
{
    IListsService& lists = f.services().Lists();
    if (lists.ListPlayStateOf(kind) != ListPlayState::Playing)
        return;
    lists.StepCurrentItem(kind, 1);
    switch (kind) {
    case ListKind::Image:
        // One image, or the next page of them.
        if (f.services().Media().ImagesPerView() < 2)
            lists.NextImageListItem();
        else
            lists.ShowImageListItem();
        break;
    case ListKind::WebSnippet: lists.ShowSnippetListItem(); break;
    case ListKind::Link:
    case ListKind::None:
    case ListKind::Audio:
    case ListKind::Video:
    case ListKind::DownloadFile: lists.ShowLinkListItem(); break;
    }
}

void slideShowTick(frmExplorer& f, int timer)
{
    if (auto* t = f.AppTimer.at(timer))
        t->setEnabled(false);
    const ListKind kind = listOfSlideShowTimer(timer);
    if (kind != ListKind::Image) {
        stepSlideShow(f, kind);
        return;
    }
    // The image list steps after the events already waiting have run, so
    // that a Pause or Stop pressed just before stops it first: from the main
    // loop, not inside this tick.
    QTimer::singleShot(0, f.window(), [&f] { stepSlideShow(f, ListKind::Image); });
}

} // namespace

void AppTimer_Timer(frmExplorer& f, int index)
{
    if (index != apptimer::Housekeeping) {
        if (index == apptimer::Media)
            f.services().Media().TickPlayers();
        else if (listOfSlideShowTimer(index) != ListKind::None)
            slideShowTick(f, index);
        return;
    }
    // A tick that comes while an earlier one waits in a prompt or a menu
    // does nothing: the routines it would run are still running.
    const auto running = f.TickRunning.tryHold();
    if (!running)
        return;
    switch (f.Ticks().Current()) {
    case TimerStage::FirstTick: firstTick(f); break;
    case TimerStage::MenuBarPopup: WatchMenuBarPopup(f); break;
    case TimerStage::OpenCurrentList:
        f.Ticks().ResumeHousekeeping();
        f.services().Lists().ShowCurrentList();
        break;
    case TimerStage::Housekeeping: housekeeping(f); break;
    }
}

