#include "browsing/tabbrowsing.h"

#include "browsing/tabstaterecord.h"
#include "core/cleanup.h"
#include "core/contentfilter.h"
#include "core/downloadlists.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/shellnames.h"
#include "core/skinbinding.h"
#include "mainwindow/skinpictures.h"
#include "platform/base/paths.h"
#include "platform/web/wininet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// Runs its action when the scope ends, however it ends.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

// The tabs whose page the engine browses as a web page: a page of the tab's
// own or the link list's item.
bool browsesPage(TabViewKind kind)
{
    return kind == TabViewKind::WebPage || kind == TabViewKind::LinkItem;
}

// javascript: and vbscript: addresses, the only ones the script exceptions
// of the gate apply to.
bool isScriptAddress(const QString& url)
{
    const QString t = url.trimmed();
    return t.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("vbscript:"), Qt::CaseInsensitive);
}

// A frame whose document its parent made (about:blank, srcdoc).
bool isEmptyFrame(const QString& url)
{
    return url == QLatin1String("about:blank") || url == QLatin1String("about:srcdoc");
}

bool isBelow(const QString& path, const QString& folder)
{
    const QString f = QFileInfo(folder).canonicalFilePath();
    return !f.isEmpty() && path.startsWith(f + QLatin1Char('/'));
}

bool isWebAddress(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Runs f on the next turn of the event loop unless the tabs are gone.
template <typename F>
void later(const std::shared_ptr<bool>& alive, F f)
{
    QTimer::singleShot(0, qApp, [weak = std::weak_ptr<bool>(alive), f = std::move(f)]() mutable {
        if (auto a = weak.lock(); a && *a)
            f();
    });
}

} // namespace

TabBrowsing::TabBrowsing(TabModel& model, ExplorerState& state, IBrowserHost& host, ITabChrome& chrome,
                         const ServiceSet& services)
    : m_(model), st_(state), host_(host), chrome_(chrome), services_(services), pageDownloads_(state)
{
    BusyState.fill(1);
    BlankPageUrl = platform::paths::programFolder() + QStringLiteral("\\Common\\Z5_BlankPage.HTM");
    busyPicture = [](int16_t id) { return GetSkinPicture(id, 0); };
    pageDownloads_.told = [this](const QString& line) { SetStatusMessage(line, -1, -1); };
    if (st_.ClosedTabRingEnabled)
        m_.MakeClosedTabRing();
    // Nothing the content filter lists is requested, whichever page of the
    // profile asks (tabs, hidden browsers, windows left to the engine, their
    // pictures, scripts and connections).
    platform::wininet::setAddressFilter([](const QString& url) { return IsUrlBlocked(url); });
    if (IBrowser* b0 = host_.browser(0))
        wire(0, b0);
    if (IBrowser* catcher = host_.popupCatcher()) {
        catcher->browserEvents().beforeNavigate2 = [this](NavigationRequest& r) { WBBACK_BeforeNavigate2(r); };
        catcher->browserEvents().newWindow2 = [](NewWindowRequest& r) { r.cancel = true; };
    }
}

TabBrowsing::~TabBrowsing()
{
    *alive_ = false;
    for (int i = 0; i < m_.TabBrowserMap().size(); ++i) {
        if (IBrowser* b = host_.browser(m_.TabBrowserMap()[i]))
            b->browserEvents() = platform::browser::BrowserEvents{};
    }
    if (IBrowser* b0 = host_.browser(0))
        b0->browserEvents() = platform::browser::BrowserEvents{};
    if (IBrowser* catcher = host_.popupCatcher())
        catcher->browserEvents() = platform::browser::BrowserEvents{};
}

void TabBrowsing::wire(int index, IBrowser* b)
{
    auto& e = b->browserEvents();
    e.beforeNavigate2 = [this, index](NavigationRequest& r) { WBMAIN_BeforeNavigate2(index, r); };
    e.newWindow2 = [this, index](NewWindowRequest& r) { WBMAIN_NewWindow2(index, r); };
    e.documentComplete = [this, index](const QString& url, bool top) { WBMAIN_DocumentComplete(index, url, top); };
    e.downloadBegin = [this] { WBMAIN_DownloadBegin(); };
    e.downloadComplete = [this] { WBMAIN_DownloadComplete(); };
    e.progressChange = [this, index](int p, int max) { WBMAIN_ProgressChange(index, p, max); };
    e.statusTextChange = [this, index](const QString& t) { WBMAIN_StatusTextChange(index, t); };
    e.titleChange = [this, index](const QString& t) { WBMAIN_TitleChange(index, t); };
    e.commandStateChange = [this, index](int c, bool en) { WBMAIN_CommandStateChange(index, c, en); };
    e.windowClosing = [this, index](bool& cancel) {
        cancel = true;
        WBMAIN_WindowClosing(index);
    };
    e.windowSetRect = [this, index] { WBMAIN_WindowSetRect(index); };
    e.gotFocus = [this, index] { WBMAIN_GotFocus(index); };
    e.pageProcessEnded = [this, index] { WBMAIN_PageProcessEnded(index); };
    e.fileDownload = [this, index](const FileDownloadRequest& r) { WBMAIN_FileDownload(index, r); };
}

IBrowser* TabBrowsing::CurrentBrowser() const
{
    if (m_.CurrentTab() < 0 || m_.CurrentTab() >= m_.TabBrowserMap().size())
        return nullptr;
    return host_.browser(m_.TabBrowserMap()[m_.CurrentTab()]);
}

void TabBrowsing::DoEvents()
{
    if (doEvents)
        doEvents();
    else
        QCoreApplication::processEvents();
}

// ---- State record -------------------------------------------------------

int16_t TabBrowsing::GetTabState(int browser, TabStateField field) const
{
    const IBrowser* b = host_.browser(browser);
    return b ? TabStateFieldOf(b->tag(), field) : 0;
}

void TabBrowsing::SetTabState(int browser, TabStateField field, int16_t value)
{
    if (IBrowser* b = host_.browser(browser))
        b->setTag(TabStateWithField(b->tag(), field, value));
}

void TabBrowsing::SetViewKind(int browser, TabViewKind kind)
{
    SetTabState(browser, FieldViewKind, static_cast<int16_t>(kind));
}

void TabBrowsing::SetPopupRole(int browser, PopupRole role)
{
    SetTabState(browser, FieldPopupRole, static_cast<int16_t>(role));
}

void TabBrowsing::RemoveChildBrowser(int opener, int child)
{
    if (IBrowser* b = host_.browser(opener))
        b->setTag(TabStateWithoutChild(b->tag(), static_cast<int16_t>(child)));
}

void TabBrowsing::UnlinkTabRelations(int browser)
{
    const IBrowser* b = host_.browser(browser);
    if (!b)
        return;
    const QStringList parts = b->tag().split(QLatin1Char('|'));
    const int16_t opener = TabStateFieldOf(b->tag(), FieldOpenerBrowser);
    if (parts.size() > FieldOpenerBrowser && opener > -1)
        RemoveChildBrowser(opener, browser);
    for (int i = FieldFirstChild; i < parts.size(); ++i) {
        const int16_t child = TabStateFieldOf(b->tag(), i);
        // Only a child that still names this browser as its opener.
        if (child != browser && GetTabState(child, FieldOpenerBrowser) == browser)
            SetTabState(child, FieldOpenerBrowser, -1);
    }
}

void TabBrowsing::ResetTab(int tab)
{
    if (tab < 0 || tab >= m_.TabCount())
        return;
    const int b = m_.TabBrowserMap()[tab];
    UnlinkTabRelations(b);
    if (IBrowser* br = host_.browser(b)) {
        // What waits for an answer of the page it showed ends.
        br->endTenancy();
        br->setTag(kInitialTabState);
        br->navigate2(BlankPageUrl);
    }
    if (tab == m_.CurrentTab())
        SetStatusMessage(QString(), -1, -1);
}

// ---- Tab lifecycle ------------------------------------------------------

void TabBrowsing::NewTab(int n, bool visible, bool showCount)
{
    if (n < 0)
        return;
    if (n > 0) {
        // A tab that gets a new browser gives its old one up: no browser is
        // left loaded without a tab.
        if (n < m_.TabCount() && m_.TabBrowserMap()[n] > 0) {
            UnlinkTabRelations(m_.TabBrowserMap()[n]);
            host_.unloadBrowser(m_.TabBrowserMap()[n]);
            m_.SetTabBrowser(n, 0);
        }
        m_.SetTabBrowser(n, static_cast<int16_t>(m_.FindFreeBrowserIndex()));
    }
    m_.SetTabCount(n + 1);
    m_.SetTabTitle(n, QString());
    const int b = m_.TabBrowserMap()[n];
    if (b >= 1) {
        IBrowser* br = host_.browser(b);
        if (!br) {
            br = host_.loadBrowser(b);
            if (br)
                wire(b, br);
        }
        if (br) {
            br->setVisible(visible);
            br->setTag(kInitialTabState);
            // A new tab that is not the current one opens behind it.
            if (visible && n != m_.CurrentTab())
                if (IBrowser* current = CurrentBrowser(); current && current != br)
                    current->bringToFront();
        }
    }
    if (showCount)
        chrome_.ShowTabCount(m_.TabCount());
}

void TabBrowsing::ActivateTab(int n)
{
    if (n < 0 || n >= m_.TabCount())
        return;
    ScopeExit done([this] { SwitchingTab.set(false); });
    const int b = m_.TabBrowserMap()[n];
    IBrowser* br = host_.browser(b);
    if (br)
        br->setVisible(true);
    chrome_.ScrollTabStripToCurrent();
    chrome_.RefreshTabButtons(false);
    if (n == m_.CurrentTab()) {
        chrome_.RefreshCurrentTabChrome();
        if (br && br->scrollFixMark == 1)
            br->scrollFixMark = 2;
        services_.Media().SetPageScrollOn();
    }
    chrome_.PlaceBrowsersInPanes(n);
    if (br)
        br->bringToFront();
    showViewerList(b);
    ProgressBrowser = static_cast<int16_t>(b);
    if (st_.Layout.ViewMode() >= 4)
        chrome_.BringSplittersToFront();
}

void TabBrowsing::showViewerList(int browser)
{
    IListsService& lists = services_.Lists();
    if (browser == lists.ListViewerBrowser(ListKind::Video)) {
        lists.ChooseList(ListKind::Video);
        services_.Media().PlaceVideoView();
        lists.ShowCurrentList();
    } else if (browser == lists.ListViewerBrowser(ListKind::Image)) {
        lists.ChooseList(ListKind::Image);
        services_.Media().RelayoutImageViewer();
        lists.ShowCurrentList();
    }
}

void TabBrowsing::SelectTab(int n)
{
    m_.SetCurrentTab(n);
    ActivateTab(n);
}

void TabBrowsing::GoToTab(int n)
{
    if (SwitchingTab)
        return;
    SwitchingTab.set(true);
    ScopeExit done([this] { SwitchingTab.set(false); });
    st_.Layout.SetSingleView();
    SelectTab(n);
}

void TabBrowsing::SelectTabFromMenu(int n)
{
    m_.SetCurrentTab(n);
    if (st_.Layout.PaneCount() == 1) {
        ActivateTab(n);
    } else if (n < st_.Layout.PaneCount()) {
        chrome_.RefreshCurrentTabChrome();
        chrome_.RefreshTabButtons(false);
    } else {
        st_.Layout.SetSingleView();
        ActivateTab(n);
    }
}

void TabBrowsing::SwitchToAdjacentTab(TabStep step, bool once)
{
    if (m_.TabCount() == 1)
        return;
    if (once) {
        stepToAdjacentTab(step, true);
        return;
    }
    // While the button is held the tabs go on stepping: 250 ms after the
    // first step, then every 55 ms, until the button is released or the
    // window closes.
    auto first = std::make_shared<bool>(true);
    stepping_->start(
        {250, 55},
        [this, step, first] {
            stepToAdjacentTab(step, *first);
            *first = false;
            return m_.TabCount() > 1;
        },
        [this] { return st_.Latch().Held() && !CloseRequested; });
}

void TabBrowsing::stepToAdjacentTab(TabStep step, bool first)
{
    if (IBrowser* cur = CurrentBrowser())
        cur->stop();
    int t = m_.CurrentTab();
    if (step == TabStep::Next)
        t = t + 1 >= m_.TabCount() ? 0 : t + 1;
    else
        t = t - 1 < 0 ? m_.TabCount() - 1 : t - 1;
    const int b = m_.TabBrowserMap()[t];
    IBrowser* br = host_.browser(b);
    m_.SetCurrentTab(t);
    if (br)
        br->setVisible(true);
    chrome_.ScrollTabStripToCurrent();
    chrome_.RefreshTabButtons(false);
    chrome_.RefreshCurrentTabChrome();
    if (br && br->scrollFixMark == 1)
        br->scrollFixMark = 2;
    if (first) {
        st_.Layout.SetSingleView();
        chrome_.PlaceBrowsersInPanes(t);
    }
    if (br)
        br->bringToFront();
    showViewerList(b);
    chrome_.RefreshCurrentTabChrome();
    ProgressBrowser = static_cast<int16_t>(b);
}

void TabBrowsing::CloseTab(int tab, bool activateOpener)
{
    if (tab < 0 || tab >= m_.TabCount())
        return;
    const int b = m_.TabBrowserMap()[tab];
    if (b == services_.Lists().ListViewerBrowser(ListKind::Video))
        services_.Media().CloseVideoPlayer();
    if (b == services_.Lists().ListViewerBrowser(ListKind::Image))
        services_.Media().StopImageList();
    if (b == 0 && m_.TabCount() == 1) {
        const IBrowser* b0 = host_.browser(0);
        if (!b0 || IsBlankPageUrl(b0->locationURL()))
            return;
    }
    UnlinkTabRelations(b);
    IBrowser* br = host_.browser(b);
    if (!br || !br->isVisible()) {
        ReleaseTabBrowser(tab);
    } else {
        if (st_.ClosedTabRingEnabled && tab == m_.CurrentTab() && br->readyState() == platform::browser::ReadyComplete)
            m_.PushClosedTabUrl(br->locationURL());
        if (tab == m_.CurrentTab() && activateOpener) {
            const int opener = GetTabState(b, FieldOpenerBrowser);
            ReleaseTabBrowser(tab);
            // An opener whose tab is gone counts as none.
            const int openerTab = opener > -1 ? TabOfBrowser(opener) : -1;
            if (openerTab > -1)
                m_.SetCurrentTab(openerTab);
            else if (m_.CurrentTab() > m_.TabCount() - 1)
                m_.SetCurrentTab(m_.TabCount() - 1);
            ActivateTab(m_.CurrentTab());
        } else {
            ReleaseTabBrowser(tab);
            if (st_.Layout.ViewMode() > 3)
                st_.Layout.SetViewMode(1);
            if (tab <= st_.Layout.PaneCount() && st_.Layout.PaneCount() > 1) {
                st_.Layout.SetPaneCount(st_.Layout.PaneCount() - 1);
                chrome_.LayoutViewPanes(true, m_.TabCount(), st_.Layout.PaneCount());
                chrome_.EnsureTabsForViewMode();
                BusyState[0] = 1;
                ShowBusyIndicator();
            }
            if (m_.CurrentTab() >= m_.TabCount() - 1)
                m_.SetCurrentTab(m_.TabCount() - 1);
            ActivateTab(m_.CurrentTab());
        }
    }
    chrome_.RefreshTabButtons(false);
    BusyState[0] = 1;
    ShowBusyIndicator();
}

// Browser 0 is never unloaded: when its tab goes it is hidden, stopped, sent
// to the blank page and given a fresh record, so nothing keeps playing, and
// what waits for an answer of its page ends as it would with the browser.
void TabBrowsing::unloadClosedBrowser(int browser)
{
    IBrowser* br = host_.browser(browser);
    if (browser < 1) {
        if (br) {
            br->endTenancy();
            br->setVisible(false);
            br->stop();
            br->navigate2(BlankPageUrl);
            br->setTag(kInitialTabState);
        }
        return;
    }
    if (br)
        br->setVisible(false);
    host_.unloadBrowser(browser);
}

void TabBrowsing::ReleaseTabBrowser(int tab)
{
    if (tab < 0 || tab >= m_.TabCount())
        return;
    // Popups are refused while the browser goes; the user's popup setting
    // is left as it is.
    const BusyFlag::Hold releasing(releasingTab_);
    try {
        unloadClosedBrowser(m_.TabBrowserMap()[tab]);
        if (m_.TabCount() == 1) {
            st_.Layout.SetPaneCount(1);
            m_.SetCurrentTab(0);
            m_.SetTabBrowser(0, 0);
            m_.SetTabTitle(0, QString());
            m_.SetTabCount(1);
        } else {
            m_.RemoveTab(tab);
        }
        chrome_.ShowTabCount(m_.TabCount());
    } catch (...) {
        // Stops at the first failure.
    }
}

void TabBrowsing::CloseTabs(CloseTabsMode mode)
{
    GroupStopFlag = -1;
    st_.Layout.SetSingleView();
    chrome_.ResetTabStripForCloseAll();
    chrome_.ShowTabCount(1);
    SetStatusMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9027"),
                                   QStringLiteral("Closing ... Please wait")));
    BusyState[0] = 4;
    ShowBusyIndicator();
    bool finished = false;
    {
        // Every exit clears the closing flag; popups are refused meanwhile.
        const BusyFlag::Hold closing(ClosingTabs);
        ScopeExit restore([this, &finished] {
            if (!finished) {
                BusyState[0] = 1;
                ShowBusyIndicator();
            }
        });
        // The one pump of the tabs: "Closing ... Please wait" and the busy
        // picture are drawn before the browsers go, which takes a while with
        // many tabs, and what the event loop holds for the closing tabs runs
        // while they are silent and refuse popups.
        DoEvents();
        try {
            finished = closeTabsBody(mode);
        } catch (...) {
            finished = false;
        }
        if (!finished)
            return;
    }
    chrome_.RefreshCurrentTabChrome();
    chrome_.UpdateTabTitle(0);
    services_.Downloads().ResetFetchProgress();
    SetStatusMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9028"), QStringLiteral("Done")));
    BusyState[0] = 1;
    ShowBusyIndicator();
}

// What CloseTabs closes; false when it ended early (the application is
// closing).
bool TabBrowsing::closeTabsBody(CloseTabsMode mode)
{
    auto closing = [this] { return CloseRequested != 0; };
    // Unloads the browser of tab i, cutting its popup links first.
    auto closeTabBrowser = [this](int i) {
        const int b = m_.TabBrowserMap()[i];
        UnlinkTabRelations(b);
        unloadClosedBrowser(b);
    };
    if (mode == CloseTabsMode::All) {
        StopMediaAndTimers();
        if (IBrowser* b = host_.browser(m_.TabBrowserMap()[0]))
            b->navigate2(BlankPageUrl);
        SelectTab(0);
        m_.SetUserClickState(0);
        for (int i = m_.TabCount() - 1; i >= 0; --i) {
            if (m_.TabBrowserMap()[i] > 0) {
                closeTabBrowser(i);
                if (closing())
                    return false;
            }
        }
        m_.SetTabBrowser(0, 0);
        m_.SetTabTitle(0, QString());
        IBrowser* b0 = host_.browser(0);
        if (b0 && !IsBlankPageUrl(b0->locationURL()))
            b0->navigate2(BlankPageUrl);
        SelectTab(0);
        if (b0)
            b0->setTag(kInitialTabState);
    } else if (mode == CloseTabsMode::AllButFirst) {
        endViewersOutside(m_.TabBrowserMap()[0]);
        if (m_.TabCount() == 1)
            return true;
        SelectTab(0);
        for (int i = m_.TabCount() - 1; i >= 1; --i) {
            closeTabBrowser(i);
            if (closing())
                return false;
        }
    } else if (mode == CloseTabsMode::AllButCurrent) {
        const int current = m_.CurrentTab();
        const int kept = m_.TabBrowserMap()[current];
        endViewersOutside(kept);
        if (m_.TabCount() == 1)
            return true;
        for (int i = m_.TabCount() - 1; i >= 0; --i) {
            if (i == current)
                continue;
            closeTabBrowser(i);
            if (closing())
                return false;
        }
        m_.SetTabBrowser(0, kept);
        m_.SetTabTitle(0, m_.TabTitles()[current]);
    } else {
        return true;
    }
    m_.SetTabCount(1);
    m_.SetCurrentTab(0);
    return true;
}

void TabBrowsing::endViewersOutside(int kept)
{
    const IListsService& lists = services_.Lists();
    const int16_t video = lists.ListViewerBrowser(ListKind::Video);
    if (video >= 0 && video != kept)
        services_.Media().CloseVideoPlayer();
    const int16_t images = lists.ListViewerBrowser(ListKind::Image);
    if (images >= 0 && images != kept)
        services_.Media().StopImageList();
}

void TabBrowsing::ClearTabs(bool all, int tab)
{
    auto clear = [this](int t) {
        if (t < 0 || t >= m_.TabCount())
            return;
        if (IBrowser* b = host_.browser(m_.TabBrowserMap()[t])) {
            b->endTenancy();
            b->navigate2(BlankPageUrl);
            b->setTag(kInitialTabState);
        }
        m_.SetTabTitle(t, QString());
    };
    if (all) {
        for (int t = m_.TabCount() - 1; t >= 0; --t)
            clear(t);
    } else {
        clear(tab < 0 ? m_.CurrentTab() : tab);
    }
    chrome_.RefreshTabButtons(false);
    chrome_.RefreshCurrentTabChrome();
    services_.Downloads().ResetFetchProgress();
    BusyState[0] = 1;
    ShowBusyIndicator();
}

void TabBrowsing::ReopenClosedTab()
{
    const QString url = m_.NextClosedTabUrl();
    if (url.isEmpty())
        return;
    if (IBrowser* b = CurrentBrowser())
        b->navigate2(url);
}

void TabBrowsing::RelayoutTabPanes(int n)
{
    chrome_.PlaceBrowsersInPanes(n);
    if (n < 0 || n >= m_.TabCount())
        return;
    const int b = m_.TabBrowserMap()[n];
    if (b == services_.Lists().ListViewerBrowser(ListKind::Video))
        services_.Media().PlaceVideoView();
    else if (b == services_.Lists().ListViewerBrowser(ListKind::Image))
        services_.Media().RelayoutImageViewer();
}

void TabBrowsing::EnsureUsableTab()
{
    const int b = m_.TabBrowserMap().value(m_.CurrentTab(), 0);
    if (b == services_.Lists().ListViewerBrowser(ListKind::Video))
        services_.Media().CloseVideoPlayer();
    else if (b == services_.Lists().ListViewerBrowser(ListKind::Image))
        services_.Media().StopImageList();
    SetViewKind(b, TabViewKind::WebPage);
}

void TabBrowsing::StopAllTabBrowsers()
{
    for (int t = m_.TabCount() - 1; t >= 0; --t) {
        if (IBrowser* b = host_.browser(m_.TabBrowserMap()[t]))
            b->stop();
    }
}

void TabBrowsing::StopMediaAndTimers()
{
    IListsService& lists = services_.Lists();
    // Every list but the download list stops playing; the lists that step
    // on a timer lose it.
    for (const ListKind k : {ListKind::Audio, ListKind::Video, ListKind::Image, ListKind::WebSnippet, ListKind::Link})
        lists.MarkPlayerClosed(k);
    for (const ListKind k : {ListKind::Image, ListKind::WebSnippet, ListKind::Link})
        chrome_.SetListTimer(k, false);
    services_.Media().StopAudio();
    services_.Media().StopVideo();
    services_.Downloads().StopAllFetches();
    // The video view ends whole: its area hidden and unmarked, so the next
    // video takes a tab and comes in front again.
    if (lists.ListViewerBrowser(ListKind::Video) >= 0)
        services_.Media().CloseVideoPlayer();
    for (const ListKind k : {ListKind::Video, ListKind::Image, ListKind::WebSnippet, ListKind::Link}) {
        const int16_t b = lists.ListViewerBrowser(k);
        if (b >= 0) {
            SetViewKind(b, TabViewKind::WebPage);
            lists.MarkViewerGone(k);
            const int t = TabOfBrowser(b);
            if (t >= st_.TabButtonOffset && t < st_.TabButtonOffset + chrome_.TabButtonsThatFit())
                chrome_.UpdateTabTitle(t - st_.TabButtonOffset);
        }
    }
    ShowMediaStateStatus();
    services_.Media().UpdateTransportButtons();
    services_.Lists().UpdatePlaylistButtons();
}

// ---- Browser events -----------------------------------------------------

bool TabBrowsing::IsLocalProgramPage(const QString& pageUrl)
{
    const QUrl url(pageUrl);
    if (!url.isLocalFile())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty())
        return false;
    if (isBelow(path, DownloadDataFolder()) || isBelow(path, platform::paths::programFolder() + QStringLiteral("/Help")))
        return true;
    const QString temp = platform::paths::privateTempFolder();
    return !temp.isEmpty() && isBelow(path, temp) && IsTempPageName(QFileInfo(path).fileName());
}

void TabBrowsing::WBMAIN_BeforeNavigate2(int index, NavigationRequest& request)
{
    try {
        gate(index, request);
    } catch (...) {
        request.cancel = true; // the gate fails closed
    }
}

void TabBrowsing::gate(int index, NavigationRequest& r)
{
    const QString& url = r.url;
    // 1. Start-up.
    if (st_.NavigationHeld) {
        r.cancel = true;
        return;
    }
    // 2. The command channel: always refused; delivered, after the engine's
    //    call has returned, only when a user's click on a page sent it (never
    //    a script alone, a form, a redirect, the history or the program's own
    //    navigation) and either every document of that page is one of the
    //    program's local pages, whichever frame navigated, or (the snippet
    //    view page) the command bears the page's own token.
    if (url.left(9).compare(QLatin1String("EVENT:Z5_"), Qt::CaseInsensitive) == 0) {
        r.cancel = true;
        if (r.kind == platform::browser::NavigationKind::Link && IsLocalProgramPage(r.pageUrl))
            later(alive_, [this, index, url, page = r.pageUrl] { deliverPageCommand(index, url, page); });
        return;
    }
    IBrowser* b = host_.browser(index);
    if (!b) {
        r.cancel = true;
        return;
    }
    // The web-folder page the Open dialog wrote sends its tab to the typed
    // address; the engine lets no local page do that by itself, so the tab
    // is sent there on the page's behalf.
    if (r.topLevel && r.kind != platform::browser::NavigationKind::Typed && isWebAddress(url) && IsLocalProgramPage(r.pageUrl)
        && r.pageUrl.endsWith(QLatin1String("OpenWebFolderPage.htm"))) {
        r.cancel = true;
        later(alive_, [this, index, url] {
            if (IBrowser* target = host_.browser(index))
                target->navigate2(url);
        });
        return;
    }
    // 3. Viewer tabs are not tested further.
    if (!browsesPage(ViewKind(index)))
        return;
    // 4. Silent while groups open or tabs close.
    b->setSilent(false);
    if (GroupOpening)
        b->setSilent(true);
    if (ClosingTabs) {
        b->setSilent(true);
        if (!IsBlankPageUrl(url) && index > 0) {
            r.cancel = true;
            return;
        }
    }
    // 5.-6.
    if (IsEmptyAddress(url)) {
        r.cancel = true;
        return;
    }
    if (IsBlankPageUrl(url))
        return;
    // 7.-8.
    if (index == services_.Lists().ListViewerBrowser(ListKind::Video))
        services_.Media().CloseVideoPlayer();
    BusyState[0] = 2;
    ShowBusyIndicator();
    // 9. Script addresses that close or refresh windows.
    if (isScriptAddress(url)) {
        if (url.contains(QLatin1String(".close")))
            return;
        if (url.contains(QLatin1String("refreshwindow"))) {
            r.cancel = true;
            return;
        }
    }
    // 10. A popup tab comes to the front after a user click.
    if (PopupRoleOf(index) == PopupRole::OpenedAsPopup && r.topLevel) {
        if (m_.UserClickState() == 2 || m_.UserClickState() == 3) {
            const int t = TabOfBrowser(index);
            if (t > -1) {
                st_.Layout.SetSingleView();
                SelectTab(t);
            }
        }
        chrome_.ShowTabCount(m_.TabCount());
        chrome_.RefreshTabButtons(true);
        m_.SetUserClickState(0);
    }
    // 11. A real navigation consumes the click.
    if (m_.UserClickState() != 0) {
        if (url.left(10).compare(QLatin1String("JAVASCRIPT"), Qt::CaseInsensitive) != 0 && url != b->locationURL())
            m_.SetUserClickState(0);
    }
    // 12. The content filter.
    if (IsUrlBlocked(url))
        r.cancel = true;
}

void TabBrowsing::deliverPageCommand(int index, const QString& url, const QString& pageUrl)
{
    IBrowser* b = host_.browser(index);
    if (!b)
        return;
    // The snippet view page's commands go to the lists that wrote it. Its
    // snippets may hold frames of any origin (captured pages often do), so
    // its documents cannot all be proved local; each of its commands carries
    // the page's own token instead, which only the page's script knows and
    // the lists check. This runs after the engine's call, so the lists may
    // open a modal window.
    if (url.left(15).compare(QLatin1String("EVENT:Z5_VIEWSP"), Qt::CaseInsensitive) == 0) {
        services_.Lists().HandleSnippetPageEvent(static_cast<int16_t>(index), url);
        return;
    }
    deliverProvedCommand(index, url, pageUrl, QDeadlineTimer(commandWaitMs));
}

void TabBrowsing::deliverProvedCommand(int index, const QString& url, const QString& pageUrl, QDeadlineTimer until)
{
    IBrowser* b = host_.browser(index);
    if (!b)
        return;
    b->documentAddresses([weak = std::weak_ptr<bool>(alive_), this, index, url, pageUrl,
                          until](const std::optional<QStringList>& documents) {
        const auto alive = weak.lock();
        if (!alive || !*alive)
            return;
        // A frame that is being reloaded cannot be read for a moment: the
        // page is asked again until it can be, within a bound; then the user
        // is told that his click did nothing.
        if (!documents || documents->isEmpty()) {
            if (!until.hasExpired()) {
                QTimer::singleShot(kCommandRetryMs, qApp, [weak, this, index, url, pageUrl, until] {
                    if (auto a = weak.lock(); a && *a)
                        deliverProvedCommand(index, url, pageUrl, until);
                });
                return;
            }
            later(alive_, [] {
                ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9131"),
                                          QStringLiteral("The page was still loading when you clicked it, so nothing "
                                                         "was done. Please click again.")),
                            1, 0);
            });
            return;
        }
        for (const QString& d : *documents)
            if (!IsLocalProgramPage(d) && !isEmptyFrame(d))
                return;
        // The downloads may open a modal window: after the engine's callback.
        later(alive_, [this, index, url, pageUrl] {
            services_.Downloads().HandlePageEvent(url, static_cast<int16_t>(index), pageUrl);
        });
    });
}

void TabBrowsing::WBMAIN_NewWindow2(int index, NewWindowRequest& request)
{
    try {
        newWindow(index, request);
    } catch (...) {
        request.adopt = nullptr;
        request.cancel = true;
    }
}

void TabBrowsing::newWindow(int index, NewWindowRequest& r)
{
    if (ClosingTabs || GroupOpening) {
        r.cancel = true;
        return;
    }
    if (!browsesPage(ViewKind(index))) {
        r.cancel = true;
        return;
    }
    // A popup that follows the user's click opens as a tab.
    PopupMode mode = popupMode();
    if (m_.UserClickState() != 0)
        mode = PopupMode::NewTab;
    const QString refused = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9025"),
                                          QStringLiteral("POPUP is not allowed"));
    switch (mode) {
    case PopupMode::NewTab: {
        if (PopupRoleOf(index) == PopupRole::Opener) {
            if (m_.UserClickState() != 0) {
                SetTabState(index, FieldPopupCount, 0);
            } else {
                const int count = GetTabState(index, FieldPopupCount) + 1;
                if (count > 1)
                    m_.SetPopupBurstFlag(-1);
                if (count > 5) {
                    r.cancel = true;
                    return;
                }
                SetTabState(index, FieldPopupCount, static_cast<int16_t>(count));
            }
        }
        const int n = m_.TabCount();
        NewTab(n, true, false);
        const int b = m_.TabBrowserMap()[n];
        IBrowser* opener = host_.browser(index);
        IBrowser* popup = host_.browser(b);
        if (!opener || !popup) {
            r.cancel = true;
            return;
        }
        SetPopupRole(index, PopupRole::Opener);
        opener->setTag(opener->tag() + QLatin1Char('|') + QString::number(b));
        SetPopupRole(b, PopupRole::OpenedAsPopup);
        SetTabState(b, FieldOpenerBrowser, static_cast<int16_t>(index));
        r.adopt = popup;
        return;
    }
    case PopupMode::EngineDefault:
        return;
    case PopupMode::Refuse:
        r.cancel = true;
        SetStatusMessage(refused, index, -1);
        return;
    case PopupMode::Swallow:
        if (IBrowser* catcher = host_.popupCatcher()) {
            catcher->setTag(QString());
            r.adopt = catcher;
        } else {
            r.cancel = true;
        }
        SetStatusMessage(refused, index, -1);
        return;
    case PopupMode::HandBack:
        if (IBrowser* catcher = host_.popupCatcher()) {
            catcher->loopbackMark = QStringLiteral("LOOPBACK");
            catcher->setTag(QString::number(index));
            r.adopt = catcher;
        } else {
            r.cancel = true;
        }
        return;
    default:
        return;
    }
}

PopupMode TabBrowsing::popupMode() const
{
    return releasingTab_ || ClosingTabs ? PopupMode::Refuse : PopupModeOf(st_.PopupControlMode);
}

void TabBrowsing::WBBACK_BeforeNavigate2(NavigationRequest& r)
{
    IBrowser* catcher = host_.popupCatcher();
    if (r.url.startsWith(QLatin1String("res://"), Qt::CaseInsensitive)) {
        r.cancel = true;
        return;
    }
    if (!catcher || popupMode() != PopupMode::HandBack || catcher->loopbackMark != QLatin1String("LOOPBACK")) {
        // The hidden browser loads the page itself: the content filter holds
        // there as in every tab.
        if (IsUrlBlocked(r.url))
            r.cancel = true;
        return;
    }
    bool ok = false;
    const int target = catcher->tag().toInt(&ok);
    catcher->setTag(QString());
    catcher->loopbackMark.clear();
    r.cancel = true;
    if (!ok)
        return;
    const QString url = r.url;
    // The opener's tab loads the address once the engine's call is done.
    later(alive_, [this, target, url] {
        if (TabOfBrowser(target) > -1) {
            if (IBrowser* b = host_.browser(target))
                b->navigate2(url);
        }
    });
}

void TabBrowsing::WBMAIN_DocumentComplete(int index, const QString& url, bool topLevel)
{
    if (IsBlankPageUrl(url))
        return;
    chrome_.EndSplitterDrag();
    if (!topLevel)
        return;
    services_.Downloads().TabPageLoaded(static_cast<int16_t>(index), url);
    const TabViewKind v = ViewKind(index);
    const int t = TabOfBrowser(index);
    if (v == TabViewKind::SnippetView) {
        if (loadOfListStep(ListKind::WebSnippet, index))
            chrome_.SetListTimer(ListKind::WebSnippet, true);
        return;
    }
    if (!browsesPage(v))
        return;
    RecordVisitedAddress(url);
    if (PopupRoleOf(index) == PopupRole::Opener)
        SetTabState(index, FieldPopupCount, 0);
    if (IBrowser* b = host_.browser(index)) {
        if (b->scrollFixMark == 1)
            b->scrollFixMark = 2;
        else
            b->runScript(QStringLiteral("if (document.body) document.body.setAttribute(\"scroll\", \"yes\");"));
    }
    if (index == ProgressBrowser)
        services_.Downloads().ResetFetchProgress();
    if (t == m_.CurrentTab()) {
        BusyState[0] = 1;
        ShowBusyIndicator();
        if (st_.DisplayFlags[DisplaySidePane])
            chrome_.BindDocumentEvents();
    }
    if (v == TabViewKind::LinkItem && loadOfListStep(ListKind::Link, index))
        chrome_.SetListTimer(ListKind::Link, true);
}

bool TabBrowsing::loadOfListStep(ListKind kind, int index)
{
    // A page the user reaches from the one shown (a link clicked in a
    // snippet or a linked page) leaves the slide interval running.
    IListsService& lists = services_.Lists();
    if (lists.ListStepBrowser(kind) != index)
        return false;
    lists.MarkStepLoaded(kind);
    return lists.ListPlayStateOf(kind) == ListPlayState::Playing;
}

void TabBrowsing::WBMAIN_DownloadBegin()
{
    BusyState[0] = 2;
    ShowBusyIndicator();
}

void TabBrowsing::WBMAIN_DownloadComplete()
{
    BusyState[0] = 1;
    ShowBusyIndicator();
}

namespace {

bool showsProgress(const QString& u)
{
    return !IsBlankPageUrl(u) && !GetDataPagePath(u) && !GetHelpPagePath(u) && !IsSnippetFile(u);
}

} // namespace

void TabBrowsing::WBMAIN_ProgressChange(int index, int progress, int progressMax)
{
    if (!browsesPage(ViewKind(index)))
        return;
    const IBrowser* b = host_.browser(index);
    if (b && showsProgress(b->locationURL()) && index == ProgressBrowser)
        chrome_.SetProgressBar(progressMax, progress);
}

void TabBrowsing::WBMAIN_StatusTextChange(int index, const QString& text)
{
    if (!browsesPage(ViewKind(index)) || text == LastStatusText)
        return;
    const IBrowser* b = host_.browser(index);
    if (!b || !showsProgress(b->locationURL()))
        return;
    if (index != m_.TabBrowserMap().value(m_.CurrentTab(), -1))
        return;
    LastStatusText = text;
    SetStatusMessage(text, index, -1);
    if (ProgressBrowser != index) {
        services_.Downloads().ResetFetchProgress();
        ProgressBrowser = static_cast<int16_t>(index);
    }
}

void TabBrowsing::WBMAIN_TitleChange(int index, const QString& title)
{
    if (!browsesPage(ViewKind(index)))
        return;
    // The desktop folder and the trash go by their places' names.
    const IBrowser* browser = WBMAIN(index);
    const QString shown = browser ? ShownLocationName(browser->locationURL(), title) : title;
    const QString text = IsBlankPageUrl(shown) ? QString() : shown;
    if (text == LastPageTitle)
        return;
    LastPageTitle = text;
    if (TypedAddressPending) {
        chrome_.AddTypedUrl();
        TypedAddressPending = 0;
    }
    const int t = TabOfBrowser(index);
    if (t > -1) {
        m_.SetTabTitle(t, text);
        if (t >= st_.TabButtonOffset && t < st_.TabButtonOffset + chrome_.TabButtonsThatFit())
            chrome_.UpdateTabTitle(t - st_.TabButtonOffset);
        if (t == m_.CurrentTab())
            chrome_.RefreshCurrentTabChrome();
    }
}

void TabBrowsing::WBMAIN_CommandStateChange(int index, int command, bool enable)
{
    if (ViewKind(index) == TabViewKind::ImageViewer)
        return;
    const bool current = index == m_.TabBrowserMap().value(m_.CurrentTab(), -1);
    using namespace platform::browser;
    if (command == CmdStateUpdate) {
        if (!current)
            return;
        if (const IBrowser* b = host_.browser(index)) {
            CanCopy = (b->queryStatusWB(CmdCopy) & CmdEnabled) != 0;
            CanCut = (b->queryStatusWB(CmdCut) & CmdEnabled) != 0;
            CanPaste = (b->queryStatusWB(CmdPaste) & CmdEnabled) != 0;
        }
    } else if (command == CmdStateForward || command == CmdStateBack) {
        // Another tab's record keeps its history buttons, so that the tab
        // shows them as they are when it becomes the current one; a browser
        // without a tab keeps the fresh record it was given.
        const bool back = command == CmdStateBack;
        if (!current && TabOfBrowser(index) > -1)
            SetTabState(index, back ? FieldCanGoBack : FieldCanGoForward, enable ? 1 : 0);
        else if (back)
            chrome_.SetBackButtonState(enable);
        else
            chrome_.SetForwardButtonState(enable);
    }
}

void TabBrowsing::WBMAIN_WindowClosing(int index)
{
    // The engine's call returns first. The click is looked at a turn of
    // the event loop later still, once what the loop held then (the press
    // in the page that the close followed) has been taken up; after a user
    // click the page's tab closes.
    later(alive_, [this, index] {
        later(alive_, [this, index] {
            if (m_.UserClickState() == 0)
                return;
            const int t = TabOfBrowser(index);
            if (t > -1)
                CloseTab(t, true);
        });
    });
}

void TabBrowsing::WBMAIN_WindowSetRect(int index)
{
    if (IBrowser* b = host_.browser(index))
        b->scrollFixMark = 1;
}

void TabBrowsing::WBMAIN_GotFocus(int index)
{
    if (GroupOpening || ClosingTabs || chrome_.IsFullScreen())
        return;
    const int t = TabOfBrowser(index);
    if (t < 0)
        return;
    if (m_.UserClickState() != 0)
        m_.SetCurrentTab(t);
    if (m_.CurrentTab() == t) {
        if (m_.UserClickState() != 0)
            ActivateTab(m_.CurrentTab());
        if (st_.DisplayFlags[DisplaySidePane])
            chrome_.BindDocumentEvents();
    }
}

void TabBrowsing::WBMAIN_PageProcessEnded(int index)
{
    IBrowser* b = host_.browser(index);
    if (!b)
        return;
    const QString text = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9180"),
                                       QStringLiteral("This page stopped working. Refresh loads it again."));
    b->showNotice(text);
    if (index != m_.TabBrowserMap().value(m_.CurrentTab(), -1))
        return;
    SetStatusMessage(text, index, -1);
    BusyState[0] = 1;
    ShowBusyIndicator();
}

void TabBrowsing::WBMAIN_FileDownload(int index, const FileDownloadRequest& request)
{
    later(alive_, [this, index, request] {
        const QString told = pageDownloads_.Hand(request.url, request.suggestedName);
        // The user's choice not to save it says nothing.
        if (!told.isEmpty())
            SetStatusMessage(told, TabOfBrowser(index) > -1 ? index : -1, -1);
    });
}

void TabBrowsing::SetStatusMessage(const QString& text, int browserIndex, int tabNumber)
{
    if (ClosingTabs)
        return;
    QString t = text;
    if (IsTempPageName(t) || GetHelpPagePath(t)
        || t == GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9028"), QStringLiteral("Done")))
        t.clear();
    if (!t.isEmpty()) {
        if (browserIndex >= 0) {
            const int tab = TabOfBrowser(browserIndex);
            if (tab > -1)
                t += QStringLiteral(" : ") + QString::number(tab + 1);
        } else if (tabNumber > -1) {
            t += QStringLiteral(" : ") + QString::number(tabNumber + 1);
        }
    }
    chrome_.SetStatusLine(t);
}

void TabBrowsing::ShowMediaStateStatus()
{
    const IListsService& lists = services_.Lists();
    const ListKind kind = lists.CurrentListKind();
    QString text;
    // Nothing to say of a list without a current item.
    BusyState[0] = 1;
    if (IsListKind(kind) && lists.ListCurrentItem(kind) != 0) {
        switch (lists.ListPlayStateOf(kind)) {
        case ListPlayState::PlayerClosed:
            BusyState[0] = 4;
            text = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9029"), QStringLiteral("Stopped"));
            break;
        case ListPlayState::NotPlaying:
            BusyState[0] = 3;
            text = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9033"), QStringLiteral("Paused"));
            break;
        case ListPlayState::Playing:
            BusyState[0] = 2;
            text = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9034"), QStringLiteral("Playing"));
            break;
        }
    }
    ShowBusyIndicator();
    SetStatusMessage(text, -1, -1);
}

void TabBrowsing::ShowBusyIndicator()
{
    if (ClosingTabs || GroupOpening)
        return;
    int16_t picture = 0;
    switch (BusyState[0]) {
    case 1: picture = skinpic::BusyIdle; break;
    case 2: picture = skinpic::BusyLoading; break;
    case 3: picture = skinpic::BusyPaused; break;
    case 4: picture = skinpic::BusyStopped; break;
    default: return;
    }
    if (!busyPicture)
        return;
    if (const auto p = busyPicture(picture))
        chrome_.SetBusyPicture(*p);
}
