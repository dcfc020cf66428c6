#pragma once

// What the other subsystems ask of the tabs and web browsing. Tab numbers
// are 0-based and change when a tab before them closes; browser indexes
// (WBMAIN) never do.

#include "contracts/layoutrect.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace platform::browser {
class IBrowser;
}

// The fields of the state record each tab browser keeps: decimal numbers
// joined by "|", then one field per popup tab the page opened.
enum TabStateField : int16_t {
    FieldPopupRole = 0,
    FieldViewKind = 1,
    FieldCanGoBack = 2,
    FieldCanGoForward = 3,
    FieldPopupCount = 4,
    FieldOpenerBrowser = 5,
    FieldFirstChild = 6,
};

// What a tab shows (FieldViewKind). A field that cannot be read gives 0,
// which is none of these.
enum class TabViewKind : int16_t {
    WebPage = 1,
    VideoPlayer = 2,
    ImageViewer = 3,
    SnippetView = 4,
    LinkItem = 5,
    DownloadStatus = 6,
};

// The tab shows one of the lists' views rather than a web page of its own.
constexpr bool ShowsListView(TabViewKind kind)
{
    return kind > TabViewKind::WebPage;
}

// How a tab takes part in popups (FieldPopupRole).
enum class PopupRole : int16_t {
    None = 0,
    // The page has opened at least one popup as a tab.
    Opener = 1,
    // The tab was opened as a popup of another tab.
    OpenedAsPopup = 2,
    // A popup tab that shows what an earlier tab shows, to be closed.
    Duplicate = 3,
};

// What the tab browsers do with a window a page opens: the setting
// "OPT_POPUPCONTROL", kept as its number. A popup that follows the user's
// click in the page opens as a tab whatever the mode; under a number above
// these the popup is left to the engine, as under EngineDefault.
enum class PopupMode : uint8_t {
    // A new tab at the end, its opener counting the popups it opens.
    NewTab = 0,
    // The engine's own window (no menu item chooses it).
    EngineDefault = 1,
    // Refused, and the status line says so.
    Refuse = 2,
    // Loaded unseen by the hidden browser, and the status line says so.
    Swallow = 3,
    // Its address goes back into the opener's own tab.
    HandBack = 4,
};

// The mode a stored number names.
constexpr PopupMode PopupModeOf(uint8_t number)
{
    return static_cast<PopupMode>(number);
}

// Which tabs CloseTabs closes.
enum class CloseTabsMode : int16_t {
    All = 1,
    AllButFirst = 2,
    AllButCurrent = 3,
};

// What OpenWB_StartPage opens.
enum class StartPageMode : int16_t {
    // The address or file named on the command line, in the first tab.
    CommandLine = 1,
    // The start-page setting (the home address, the group folder or the
    // blank page), in the first tab.
    Setting = 2,
    // The home address of the setting, in the current tab.
    HomeInCurrentTab = 3,
};

// The way SwitchToAdjacentTab steps; past either end it goes round.
enum class TabStep : int16_t {
    Next = 7,
    Previous = 8,
};

// The part the menus use: the current page, the tab kinds their captions
// show and the tab commands of their items.
class ITabCommands {
public:
    virtual ~ITabCommands() = default;

    virtual int16_t TabCount() const = 0;
    virtual int16_t CurrentTab() const = 0;
    // The browser of the tab (TabBrowserMap); -1 for no such tab.
    virtual int16_t TabBrowserMap(int16_t tab) const = 0;
    virtual QString TabTitle(int16_t tab) const = 0;
    // The address of the tab's page; "" for no such tab.
    virtual QString TabLocation(int16_t tab) const = 0;
    // The tab of the browser, searched from the last tab down; -1 for none.
    virtual int16_t TabOfBrowser(int16_t browserIndex) const = 0;

    // The current tab's browser; nullptr when there is none.
    virtual platform::browser::IBrowser* CurrentBrowser() const = 0;
    // One field of a browser's tab state record; 0 when it has none.
    virtual int16_t GetTabState(int16_t browserIndex, TabStateField field) const = 0;
    TabViewKind ViewKindOf(int16_t browserIndex) const
    {
        return static_cast<TabViewKind>(GetTabState(browserIndex, FieldViewKind));
    }
    // A tab at the end loads the address and becomes the current one.
    virtual void NavigateInNewTab(const QString& url) = 0;
    // activateOpener: the tab's opener becomes current when it still exists.
    virtual void CloseTab(int16_t tab, bool activateOpener) = 0;
    virtual void CloseTabs(CloseTabsMode mode) = 0;
    // Makes the tab current, leaving multi-view.
    virtual void GoToTab(int16_t tab) = 0;
    // A tab chosen from a menu: in multi-view a tab of a pane only becomes
    // the current one.
    virtual void SelectTabFromMenu(int16_t tab) = 0;
    // Every tab, or the one given, back to the blank page.
    virtual void ClearTabs(bool all, int16_t tab) = 0;
    virtual void OpenWB_StartPage(StartPageMode mode) = 0;
    virtual void OpenSearchPage() = 0;
    // A Ctrl+letter page command on the current page (key codes of P, S,
    // F, A, X, C, V); nothing on the blank page. F opens the find bar.
    virtual void RunPageKey(int16_t keyCode) = 0;

    // The page tools and quick lists of the menus' items.
    virtual void MailPageLink() = 0;
    // index 0 the translation list, 1-4 the folder, mail, start-page and search lists.
    virtual void EditListFile(int16_t index) = 0;
    // number 1-5: Excel, FrontPage, PowerPoint, Publisher, Word.
    virtual void OpenInOfficeProgram(int16_t number) = 0;
    virtual void TranslatePage(const QString& name) = 0;
    virtual void ToggleWorkOffline() = 0;
    virtual void ViewPageSource() = 0;
    virtual void SynchronizeOfflinePages() = 0;
    virtual void ShowImageViewerTab() = 0;
    // Opens the entry `name` of quick list 1-4 (folders, mail, start pages, searches).
    virtual void QuickListLookup(int16_t list, const QString& name) = 0;
};

// The part the main window uses: its events, its buttons and keys, the
// housekeeping tick and its layout.
class ITabWindow {
public:
    virtual ~ITabWindow() = default;

    virtual void ActivateTab(int16_t tab) = 0;
    // The tab becomes the current one and is activated.
    virtual void SelectTab(int16_t tab) = 0;
    // A press in the browser area: 2 left, 3 right.
    virtual void SetUserClickState(uint8_t code) = 0;
    // The window is going: from now on the tabs stay quiet (no status text,
    // no busy picture, no popups, no navigation but the blank page).
    virtual void BeginUnload() = 0;
    virtual void BindDocumentEvents() = 0;
    virtual void ReleaseDocumentEvents() = 0;
    // Tick routines of the housekeeping timer.
    virtual void CloseDuplicatePopupTabs() = 0;
    virtual void RefreshDownloadStatusFrames() = 0;
    virtual void FixScrollOfCurrentPage() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void StopBrowsing() = 0;
    virtual void RefreshPage() = 0;
    virtual void GoUpOneLevel() = 0;
    virtual void OpenMyFolder() = 0;
    virtual void OpenMail() = 0;
    // The address box's text opens. newTab: a new tab may take it;
    // interpret: typed words are searched and a missing scheme is added.
    virtual void NavigateAddressText(bool newTab, bool interpret) = 0;
    virtual void ReadHandOffFiles() = 0;
    // The Open command: the input dialog asks for an address or a file,
    // which opens by its kind.
    virtual void OpenFileDialogCommand() = 0;
    // The text in the status line with " : " and the number of the tab of
    // the browser, or else of the tab given (-1 for neither).
    virtual void SetStatusMessage(const QString& text, int16_t browserIndex, int16_t tabNumber) = 0;
    virtual void ShowBusyIndicator() = 0;
    // once false: the tabs go on stepping while the button is held (until
    // the window's button latch is released), the first step at once.
    virtual void SwitchToAdjacentTab(TabStep step, bool once) = 0;
    // The whole state record of the tab browser WBMAIN(browserIndex).
    virtual void SetTabStateRecord(int16_t browserIndex, const QString& record) = 0;
    // Unloads the browser WBMAIN(index) (never index 0).
    virtual void UnloadBrowser(int16_t browserIndex) = 0;
    // Shows or hides the tab strip and fits its buttons into the rectangle.
    virtual void LayoutTabStrip(LayoutRect& rect) = 0;
    // The multi-view arrangement of the holder, each pane filled by its
    // tab's browser; blank tabs added until every pane has one.
    virtual void LayoutViewPanes(bool showSplitters, int16_t tabCount, int16_t paneCount) = 0;
    // Blank tabs until every pane of the view mode has one, each pane's tab
    // in front, the current tab activated.
    virtual void EnsureTabsForViewMode() = 0;

    // Page tools of the current tab.
    virtual void StopEverything() = 0;
    virtual bool IsCurrentTabBlank() = 0;
    // Tab commands of the keys, gestures and buttons.
    virtual void OpenNewTab() = 0;
    virtual void ReopenClosedTab() = 0;
    // The current tab's browser goes to url.
    virtual void NavigateCurrentTab(const QString& url) = 0;
};

// The part the page collections use (favorites, group folders, snippets,
// links, downloads): tabs they open and fill, and the busy picture.
class ITabPages {
public:
    virtual ~ITabPages() = default;

    // WBMAIN(browserIndex); nullptr when it is not loaded.
    virtual platform::browser::IBrowser* Browser(int16_t browserIndex) const = 0;
    virtual void SetTabState(int16_t browserIndex, TabStateField field, int16_t value) = 0;
    void SetViewKind(int16_t browserIndex, TabViewKind kind)
    {
        SetTabState(browserIndex, FieldViewKind, static_cast<int16_t>(kind));
    }
    virtual void SetTabTitle(int16_t tab, const QString& title) = 0;
    // The current tab's chrome and the tab buttons drawn again.
    virtual void RefreshTabsShown() = 0;
    // Tab n becomes the last tab (TabCount n + 1) with an empty title and a
    // loaded, visible browser.
    virtual void NewTab(int16_t tab) = 0;
    // Runs then once the tab's page is complete (timedOut false) or limitMs
    // have passed (true), from the event loop: the caller goes on from
    // there instead of waiting.
    virtual void WhenTabReady(int16_t tab, int32_t limitMs, std::function<void(bool timedOut)> then) = 0;
    // The current tab back from a viewer to page mode.
    virtual void EnsureUsableTab() = 0;
    // The busy picture: 2 busy, 1 idle.
    virtual void SetBusyIndicator(uint8_t state) = 0;
    // Set by the Stop command and by closing several tabs.
    virtual bool GroupStopRequested() const = 0;
    virtual void ClearGroupStop() = 0;
    // The browser whose loading the progress bar follows.
    virtual void SetProgressBrowser(int16_t browserIndex) = 0;
    // The last tab whose button fits the tab strip.
    virtual int16_t LastFittingTab() const = 0;
    // At its next poll the download status page shown reloads every frame
    // whose file is there (a list was handed over or resumed).
    virtual void ReloadStatusFramesAtNextPoll() = 0;
    // The outerHTML of the element under the last press in the current page
    // or one of its frames; "" when the last press was in another page
    // (another tab's, or one the tab showed before).
    virtual QString ClickedElementHtml() const = 0;
};

// The part the viewers of the lists use (video player, image viewer,
// snippet and link pages shown in a tab).
class ITabViewers {
public:
    virtual ~ITabViewers() = default;

    // Redraws the caption of the tab button (tab number - TabButtonOffset).
    virtual void UpdateTabTitle(int button) = 0;
    // The captions, buttons, address and status of the current tab again.
    virtual void RefreshCurrentTabChrome() = 0;
    // "Stopped", "Paused" or "Playing" for the current list in the status line.
    virtual void ShowMediaStateStatus() = 0;
};

// The tabs and web browsing as the other subsystems reach them: each part
// above, for whoever uses it.
class ITabsService : public ITabCommands, public ITabWindow, public ITabPages, public ITabViewers {};
