#pragma once

// The recording fake of every subsystem interface: each call is appended
// to one log as "Name" or "Name(args)". Installed into a service set for the
// life of the object; a log given to it is shared with other recorders, so
// their calls keep one order.

#include "contracts/services.h"
#include "platform/win/listrows.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// One log of calls, "Name(args)".
struct CallLog {
    QStringList calls;
    void add(const QString& c) { calls << c; }
    int count(const QString& c) const { return calls.count(c); }
    bool has(const QString& prefix) const
    {
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                return true;
        return false;
    }
};

class RecordingServices : public ITabsService, public IMenusService, public IListsService, public IMediaService,
                          public IDownloadsService, public IDialogsService {
public:
    explicit RecordingServices(ServiceSet& set) : RecordingServices(set, ownLog_) {}
    RecordingServices(ServiceSet& set, CallLog& log) : set_(set), log_(log), calls(log.calls)
    {
        set_.SetTabs(this);
        set_.SetMenus(this);
        set_.SetLists(this);
        set_.SetMedia(this);
        set_.SetDownloads(this);
        set_.SetDialogs(this);
    }
    // Leaves the set empty where this fake still serves.
    ~RecordingServices() override
    {
        set_.PutBack<ITabsService>(&ServiceSet::SetTabs, this, nullptr);
        set_.PutBack<IMenusService>(&ServiceSet::SetMenus, this, nullptr);
        set_.PutBack<IListsService>(&ServiceSet::SetLists, this, nullptr);
        set_.PutBack<IMediaService>(&ServiceSet::SetMedia, this, nullptr);
        set_.PutBack<IDownloadsService>(&ServiceSet::SetDownloads, this, nullptr);
        set_.PutBack<IDialogsService>(&ServiceSet::SetDialogs, this, nullptr);
    }
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

private:
    CallLog ownLog_;
    ServiceSet& set_;
    CallLog& log_;

public:
    QStringList& calls;
    // Run inside OpenWB_StartPage (a routine that waits, as a prompt does).
    std::function<void()> onOpenStartPage;
    // What the media fake keeps: the lists' play modes that are on, the
    // image viewer's images a page and its fitting of single images.
    std::set<std::pair<ListKind, PlayMode>> playModes;
    uint8_t imagesPerView = 1;
    bool autoImageResize = true;
    // The command addresses handed to the downloads.
    QStringList pageEvents;
    QList<int16_t> pageEventBrowsers;
    // The tabs the fake answers for: tab t on browser tabBrowsers[t].
    QVector<int16_t> tabBrowsers{0};
    int16_t currentTab = 0;
    // The current tab's browser and page, and the titles of the tabs.
    platform::browser::IBrowser* currentBrowser = nullptr;
    bool currentTabBlank = true;
    QStringList tabTitles;
    QStringList tabLocations;
    // Browsers by index; NewTab asks makeBrowser for the new tab's one.
    QMap<int16_t, platform::browser::IBrowser*> browsers;
    std::function<platform::browser::IBrowser*(int16_t browserIndex)> makeBrowser;
    // The continuations of WhenTabReady, oldest first, each waiting for
    // the test to answer it.
    std::vector<std::function<void(bool timedOut)>> tabReadyWaits;
    bool groupStop = false;
    int16_t lastFittingTab = 9;
    QString clickedElementHtml;
    // The rows the lists answer with, by list kind (none unless set).
    std::array<platform::forms::ListRows*, 7> listItems{};
    ListKind currentListKind = ListKind::None;
    std::array<int32_t, 7> listCurrentItem{};
    std::array<ListPlayState, 7> listPlayState{ListPlayState::PlayerClosed, ListPlayState::NotPlaying,
                                               ListPlayState::NotPlaying,   ListPlayState::NotPlaying,
                                               ListPlayState::NotPlaying,   ListPlayState::NotPlaying,
                                               ListPlayState::NotPlaying};
    std::array<int16_t, 7> listViewerBrowser{-1, -1, -1, -1, -1, -1, -1};
    std::array<int16_t, 7> listStepBrowser{-1, -1, -1, -1, -1, -1, -1};

    // Tabs
    int16_t TabCount() const override { return static_cast<int16_t>(tabBrowsers.size()); }
    int16_t CurrentTab() const override { return currentTab; }
    int16_t TabBrowserMap(int16_t tab) const override { return tabBrowsers.value(tab, -1); }
    QString TabTitle(int16_t tab) const override { return tabTitles.value(tab); }
    QString TabLocation(int16_t tab) const override { return tabLocations.value(tab); }
    int16_t TabOfBrowser(int16_t browser) const override { return static_cast<int16_t>(tabBrowsers.lastIndexOf(browser)); }
    platform::browser::IBrowser* CurrentBrowser() const override { return currentBrowser; }
    int16_t GetTabState(int16_t, TabStateField) const override { return 0; }
    void NavigateInNewTab(const QString& url) override { add(QStringLiteral("NavigateInNewTab(%1)").arg(url)); }
    void CloseTab(int16_t t, bool) override { rec("CloseTab", t); }
    void CloseTabs(CloseTabsMode m) override { rec("CloseTabs", static_cast<int>(m)); }
    void GoToTab(int16_t t) override { rec("GoToTab", t); }
    void SelectTabFromMenu(int16_t t) override { rec("SelectTabFromMenu", t); }
    void ClearTabs(bool all, int16_t t) override { add(QStringLiteral("ClearTabs(%1,%2)").arg(all).arg(t)); }
    void OpenWB_StartPage(StartPageMode mode) override
    {
        rec("OpenWB_StartPage", static_cast<int>(mode));
        if (onOpenStartPage)
            onOpenStartPage();
    }
    void OpenSearchPage() override { rec("OpenSearchPage"); }
    void RunPageKey(int16_t k) override { rec("RunPageKey", k); }
    void ActivateTab(int16_t t) override { rec("ActivateTab", t); }
    void SelectTab(int16_t t) override
    {
        currentTab = t;
        rec("SelectTab", t);
    }
    void SetUserClickState(uint8_t code) override { rec("SetUserClickState", code); }
    void BeginUnload() override { rec("BeginUnload"); }
    void BindDocumentEvents() override { rec("BindDocumentEvents"); }
    void ReleaseDocumentEvents() override { rec("ReleaseDocumentEvents"); }
    void CloseDuplicatePopupTabs() override { rec("CloseDuplicatePopupTabs"); }
    void RefreshDownloadStatusFrames() override { rec("RefreshDownloadStatusFrames"); }
    void FixScrollOfCurrentPage() override { rec("FixScrollOfCurrentPage"); }
    void GoBack() override { rec("GoBack"); }
    void GoForward() override { rec("GoForward"); }
    void StopBrowsing() override { rec("StopBrowsing"); }
    void RefreshPage() override { rec("RefreshPage"); }
    void GoUpOneLevel() override { rec("GoUpOneLevel"); }
    void OpenMyFolder() override { rec("OpenMyFolder"); }
    void OpenMail() override { rec("OpenMail"); }
    void NavigateAddressText(bool, bool) override { rec("NavigateAddressText"); }
    void ReadHandOffFiles() override { rec("ReadHandOffFiles"); }
    void OpenFileDialogCommand() override { rec("OpenFileDialogCommand"); }
    void SetStatusMessage(const QString& text, int16_t b, int16_t t) override
    {
        add(QStringLiteral("SetStatusMessage(%1,%2,%3)").arg(text).arg(b).arg(t));
    }
    void ShowBusyIndicator() override { rec("ShowBusyIndicator"); }
    void SwitchToAdjacentTab(TabStep step, bool once) override
    {
        add(QStringLiteral("SwitchToAdjacentTab(%1,%2)").arg(static_cast<int>(step)).arg(once ? "once" : "held"));
    }
    void SetTabStateRecord(int16_t b, const QString& r) override
    {
        add(QStringLiteral("SetTabStateRecord(%1,%2)").arg(b).arg(r));
    }
    void UnloadBrowser(int16_t b) override { rec("UnloadBrowser", b); }
    void LayoutTabStrip(LayoutRect&) override { rec("LayoutTabStrip"); }
    void LayoutViewPanes(bool, int16_t, int16_t) override { rec("LayoutViewPanes"); }
    void EnsureTabsForViewMode() override { rec("EnsureTabsForViewMode"); }
    void StopEverything() override { rec("StopEverything"); }
    void MailPageLink() override { rec("MailPageLink"); }
    void EditListFile(int16_t i) override { rec("EditListFile", i); }
    void OpenInOfficeProgram(int16_t n) override { rec("OpenInOfficeProgram", n); }
    void TranslatePage(const QString& name) override { add(QStringLiteral("TranslatePage(%1)").arg(name)); }
    void ToggleWorkOffline() override { rec("ToggleWorkOffline"); }
    void ViewPageSource() override { rec("ViewPageSource"); }
    void SynchronizeOfflinePages() override { rec("SynchronizeOfflinePages"); }
    void ShowImageViewerTab() override { rec("ShowImageViewerTab"); }
    bool IsCurrentTabBlank() override
    {
        rec("IsCurrentTabBlank");
        return currentTabBlank;
    }
    void OpenNewTab() override { rec("OpenNewTab"); }
    void ReopenClosedTab() override { rec("ReopenClosedTab"); }
    void QuickListLookup(int16_t l, const QString& name) override
    {
        add(QStringLiteral("QuickListLookup(%1,%2)").arg(l).arg(name));
    }
    void NavigateCurrentTab(const QString& url) override { add(QStringLiteral("NavigateCurrentTab(%1)").arg(url)); }
    platform::browser::IBrowser* Browser(int16_t b) const override { return browsers.value(b, nullptr); }
    void SetTabState(int16_t b, TabStateField field, int16_t value) override
    {
        add(QStringLiteral("SetTabState(%1,%2,%3)").arg(b).arg(field).arg(value));
    }
    void SetTabTitle(int16_t t, const QString& title) override
    {
        while (tabTitles.size() <= t)
            tabTitles << QString();
        tabTitles[t] = title;
    }
    void RefreshTabsShown() override { rec("RefreshTabsShown"); }
    // The new tab gets the lowest browser index not in use; makeBrowser
    // gives its browser.
    void NewTab(int16_t t) override
    {
        int16_t b = 0;
        while (tabBrowsers.contains(b))
            ++b;
        tabBrowsers.resize(t + 1);
        tabBrowsers[t] = b;
        if (makeBrowser)
            browsers[b] = makeBrowser(b);
        rec("NewTab", t);
    }
    void WhenTabReady(int16_t t, int32_t limit, std::function<void(bool)> then) override
    {
        add(QStringLiteral("WhenTabReady(%1,%2)").arg(t).arg(limit));
        tabReadyWaits.push_back(std::move(then));
    }
    void EnsureUsableTab() override { rec("EnsureUsableTab"); }
    void SetBusyIndicator(uint8_t state) override { rec("SetBusyIndicator", state); }
    bool GroupStopRequested() const override { return groupStop; }
    void ClearGroupStop() override { groupStop = false; }
    void SetProgressBrowser(int16_t b) override { rec("SetProgressBrowser", b); }
    int16_t LastFittingTab() const override { return lastFittingTab; }
    void ReloadStatusFramesAtNextPoll() override { rec("ReloadStatusFramesAtNextPoll"); }
    QString ClickedElementHtml() const override { return clickedElementHtml; }
    void UpdateTabTitle(int button) override { add(QStringLiteral("UpdateTabTitle(%1)").arg(button)); }
    void RefreshCurrentTabChrome() override { rec("RefreshCurrentTabChrome"); }
    void ShowMediaStateStatus() override { rec("ShowMediaStateStatus"); }

    // Menus
    void CreatePopupMenu(QWidget*) override { rec("CreatePopupMenu"); }
    bool SubClassStatus() const override { return false; }
    void cmdMenu_MouseDown(int16_t caption) override { rec("cmdMenu_MouseDown", caption); }
    void ShowHelpMenu() override { rec("ShowHelpMenu"); }
    void ShowUserListMenu(int16_t l) override { rec("ShowUserListMenu", l); }
    void ShowCloseTabMenu() override { rec("ShowCloseTabMenu"); }
    void ShowGoToTabMenu() override { rec("ShowGoToTabMenu"); }
    void ShowFavoritesMenu() override { rec("ShowFavoritesMenu"); }
    void ShowHistoryMenu() override { rec("ShowHistoryMenu"); }
    void ShowTabListMenu() override { rec("ShowTabListMenu"); }
    void ShowMediaMenu() override { rec("ShowMediaMenu"); }
    void ShowPlaylistMenu(int32_t, int32_t, int32_t, int32_t) override { rec("ShowPlaylistMenu"); }
    void ShowPlaylistFormatMenu(int32_t, int32_t, int32_t, int32_t) override { rec("ShowPlaylistFormatMenu"); }
    void ShowListViewEditMenu(float, float) override { rec("ShowListViewEditMenu"); }
    void EndMenuBarMode() override { rec("EndMenuBarMode"); }
    void SetButtonTooltips() override { rec("SetButtonTooltips"); }
    QString ShowTabMenu(int32_t, int32_t, int32_t, int32_t) override
    {
        rec("ShowTabMenu");
        return {};
    }

    // Lists: the state the fake keeps as the lists service does; each list
    // counts the rows it was given in listItems.
    ListKind CurrentListKind() const override { return currentListKind; }
    void ChooseList(ListKind kind) override { currentListKind = kind; }
    void ShowList(ListKind kind) override
    {
        currentListKind = kind;
        rec("ShowCurrentList");
    }
    int32_t ListItemCount(ListKind k) const override
    {
        const platform::forms::ListRows* rows = listItems[ListKindIndex(k)];
        return rows ? rows->count() : 0;
    }
    int32_t ListCurrentItem(ListKind k) const override { return listCurrentItem[ListKindIndex(k)]; }
    void MakeCurrentItem(ListKind k, int32_t item) override { listCurrentItem[ListKindIndex(k)] = item; }
    void StepCurrentItem(ListKind k, int32_t steps) override { listCurrentItem[ListKindIndex(k)] += steps; }
    ListPlayState ListPlayStateOf(ListKind k) const override { return listPlayState[ListKindIndex(k)]; }
    void MarkPlaying(ListKind k) override { listPlayState[ListKindIndex(k)] = ListPlayState::Playing; }
    void MarkStopped(ListKind k) override { listPlayState[ListKindIndex(k)] = ListPlayState::NotPlaying; }
    void MarkPlayerClosed(ListKind k) override { listPlayState[ListKindIndex(k)] = ListPlayState::PlayerClosed; }
    int16_t ListViewerBrowser(ListKind k) const override { return listViewerBrowser[ListKindIndex(k)]; }
    void MarkViewerIn(ListKind k, int16_t b) override { listViewerBrowser[ListKindIndex(k)] = b; }
    void MarkViewerGone(ListKind k) override { listViewerBrowser[ListKindIndex(k)] = -1; }
    int16_t ListStepBrowser(ListKind k) const override { return listStepBrowser[ListKindIndex(k)]; }
    void MarkStepLoaded(ListKind k) override { listStepBrowser[ListKindIndex(k)] = -1; }
    QString ListFilePath(ListKind) const override { return {}; }
    bool ListOffersSave(ListKind) const override { return false; }
    bool ListOffersSaveAs(ListKind) const override { return false; }
    void HideAddressDropDown() override { rec("HideAddressDropDown"); }
    void SetAddressDropDownColumnWidth(float) override {}
    void ShowListPane(bool, LayoutRect&) override { rec("ShowListPane"); }
    void HideListPaneControls() override { rec("HideListPaneControls"); }
    void ShowCurrentList() override { rec("ShowCurrentList"); }
    void SelectCurrentListItem() override { rec("SelectCurrentListItem"); }
    void SetListButtonPicture(int16_t b, int16_t s) override
    {
        add(QStringLiteral("SetListButtonPicture(%1,%2)").arg(b).arg(s));
    }
    void UpdatePlaylistButtons() override { rec("UpdatePlaylistButtons"); }
    void NextImageListItem() override { rec("NextImageListItem"); }
    void ShowImageListItem() override { rec("ShowImageListItem"); }
    void ShowSnippetListItem() override { rec("ShowSnippetListItem"); }
    void ShowLinkListItem() override { rec("ShowLinkListItem"); }
    void OpenLinkItem(int32_t i) override { rec("OpenLinkItem", i); }
    // Both the lists' and the downloads' fetches.
    void StopAllFetches() override { rec("StopAllFetches"); }
    platform::forms::ListRows* ListItems(ListKind k) override { return listItems[ListKindIndex(k)]; }
    void ShowListCount(bool showPath) override { rec("ShowListCount", showPath); }
    void AddFilesFromDialog(ListKind k) override { rec("AddFilesFromDialog", k); }
    void AddAllFilesInFolder(ListKind k) override { rec("AddAllFilesInFolder", k); }
    void AddItemManually(ListKind k) override { rec("AddItemManually", k); }
    void AddPageAddress() override { rec("AddPageAddress"); }
    void AddPageLinksToList(ListKind k, int16_t mode, int16_t filter) override
    {
        add(QStringLiteral("AddPageLinksToList(%1,%2,%3)").arg(ListKindNumber(k)).arg(mode).arg(filter));
    }
    void AddClipboardLinksToList(ListKind k) override { rec("AddClipboardLinksToList", k); }
    void SelectAllListItems() override { rec("SelectAllListItems"); }
    void RemoveSelectedItems() override { rec("RemoveSelectedItems"); }
    void ClearCurrentList(bool ask) override { rec("ClearCurrentList", ask); }
    void DeleteSelectedToRecycleBin(ListKind k) override { rec("DeleteSelectedToRecycleBin", k); }
    void LoadItemsIntoListView_Final(ListKind k) override { rec("LoadItemsIntoListView_Final", k); }
    void OpenPlaylistDialog() override { rec("OpenPlaylistDialog"); }
    void LoadPlaylistFile(const QString& path) override { add(QStringLiteral("LoadPlaylistFile(%1)").arg(path)); }
    int16_t SavePlaylistFile(const QString& name, bool, bool saveAs) override
    {
        add(QStringLiteral("SavePlaylistFile(%1,%2)").arg(name).arg(saveAs));
        return 0;
    }
    void OpenGroupFolder(int16_t m, const QString& f) override
    {
        add(QStringLiteral("OpenGroupFolder(%1,%2)").arg(m).arg(f));
    }
    void SelectGroupFolder() override { rec("SelectGroupFolder"); }
    void AddToFavorites(int16_t m) override { rec("AddToFavorites", m); }
    void AddSelectionLinksToFolder(int16_t m) override { rec("AddSelectionLinksToFolder", m); }
    void CreateDesktopShortcut() override { rec("CreateDesktopShortcut"); }
    void WriteUrlShortcut(const QString& url, const QString& path, bool) override
    {
        add(QStringLiteral("WriteUrlShortcut(%1,%2)").arg(url, path));
    }
    void CaptureSelectionAsSnippet() override { rec("CaptureSelectionAsSnippet"); }
    void ShowSnippetViewPage(int16_t m, const QString& path) override
    {
        add(QStringLiteral("ShowSnippetViewPage(%1,%2)").arg(m).arg(path));
    }
    void RewriteSnippetFile(const QString& source, QString&, const QString&, const QString&, bool, bool) override
    {
        add(QStringLiteral("RewriteSnippetFile(%1)").arg(source));
    }
    void HandleSnippetPageEvent(int16_t b, const QString& url) override
    {
        add(QStringLiteral("HandleSnippetPageEvent(%1,%2)").arg(b).arg(url));
    }

    // Media
    void ApplyMixerVolume(int32_t v) override { rec("ApplyMixerVolume", v); }
    void StopAllPlayers() override { rec("StopAllPlayers"); }
    void StopAudio() override { rec("StopAudio"); }
    void StopVideo() override { rec("StopVideo"); }
    void CloseAudioPlayer() override { rec("CloseAudioPlayer"); }
    void TickPlayers() override { rec("TickPlayers"); }
    bool PlayModeOn(ListKind k, PlayMode m) const override { return playModes.contains({k, m}); }
    void TogglePlayMode(ListKind k, PlayMode m) override
    {
        add(QStringLiteral("TogglePlayMode(%1,%2)").arg(ListKindNumber(k)).arg(static_cast<int>(m)));
        if (!playModes.erase({k, m}))
            playModes.insert({k, m});
    }
    void PlayPreviousItem(int16_t m) override { rec("PlayPreviousItem", m); }
    void PlayNextItem(int16_t m) override { rec("PlayNextItem", m); }
    void PlaySelectedItem(int16_t m) override { rec("PlaySelectedItem", m); }
    void PauseList(int16_t s, ListKind k) override { add(QStringLiteral("PauseList(%1,%2)").arg(s).arg(ListKindNumber(k))); }
    void StopList(ListKind k) override { rec("StopList", k); }
    void CloseVideoPlayer() override { rec("CloseVideoPlayer"); }
    void PrepareVideoView() override { rec("PrepareVideoView"); }
    void PlaceVideoView() override { rec("PlaceVideoView"); }
    uint8_t ImagesPerView() const override { return imagesPerView; }
    void SetImagesPerView(uint8_t n) override
    {
        rec("SetImagesPerView", n);
        imagesPerView = n;
    }
    bool AutoImageResize() const override { return autoImageResize; }
    void SetAutoImageResize(bool on) override
    {
        rec("SetAutoImageResize", on);
        autoImageResize = on;
    }
    void StopImageList() override { rec("StopImageList"); }
    void LayoutImageViewer() override { rec("LayoutImageViewer"); }
    void RelayoutImageViewer() override { rec("RelayoutImageViewer"); }
    void ClearViewerImages() override { rec("ClearViewerImages"); }
    void OnViewerImagesLoaded() override { rec("OnViewerImagesLoaded"); }
    void SetPageScrollOn() override { rec("SetPageScrollOn"); }
    void HideImageViewer() override { rec("HideImageViewer"); }
    void ShowViewerImage(int16_t c, const QString& path, int32_t w, int32_t h) override
    {
        add(QStringLiteral("ShowViewerImage(%1,%2,%3,%4)").arg(c).arg(path).arg(w).arg(h));
    }
    void ClearViewerImage(int16_t c) override { rec("ClearViewerImage", c); }
    void ShowMediaToolbarForKind(ListKind k) override { rec("ShowMediaToolbarForKind", k); }
    void HideMediaToolbar() override { rec("HideMediaToolbar"); }
    void RefreshMediaButtonPictures() override { rec("RefreshMediaButtonPictures"); }
    void SetMediaButtonPicture(int16_t i, int16_t s) override
    {
        add(QStringLiteral("SetMediaButtonPicture(%1,%2)").arg(i).arg(s));
    }
    void SetMediaButtonToolTip(int16_t i) override { rec("SetMediaButtonToolTip", i); }
    void LeaveMediaButton(int16_t i) override { rec("LeaveMediaButton", i); }
    void UpdateTransportButtons() override { rec("UpdateTransportButtons"); }
    void DragVolumeKnob(uint8_t m, float x) override { add(QStringLiteral("DragVolumeKnob(%1,%2)").arg(m).arg(x)); }
    void DragPositionKnob(uint8_t m, float x) override
    {
        add(QStringLiteral("DragPositionKnob(%1,%2)").arg(m).arg(x));
    }
    void SetSliderTrackPictures(bool empty) override { rec("SetSliderTrackPictures", empty); }
    uint8_t SpecialFolderDisplayName(const QString& name) override
    {
        add(QStringLiteral("SpecialFolderDisplayName(%1)").arg(name));
        return 0;
    }

    // Downloads
    void HandlePageEvent(const QString& url, int16_t browserIndex, const QString&) override
    {
        pageEventBrowsers << browserIndex;
        pageEvents << url;
        add(QStringLiteral("HandlePageEvent(%1)").arg(url));
    }
    void StartListDownload(ListKind k, bool all, int32_t from) override
    {
        add(QStringLiteral("StartListDownload(%1,%2,%3)").arg(ListKindNumber(k)).arg(all).arg(from));
    }
    void ShowDownloadSetup(ListKind k) override { rec("ShowDownloadSetup", k); }
    void ClearDownloadStatusList() override { rec("ClearDownloadStatusList"); }
    void ListPauseAcknowledged(const QString& name) override { add("ListPauseAcknowledged(" + name + ")"); }
    void PrepareFetchSlots() override { rec("PrepareFetchSlots"); }
    void StartFetchSlot(int16_t s, int32_t i) override { add(QStringLiteral("StartFetchSlot(%1,%2)").arg(s).arg(i)); }
    void ResetFetchProgress() override { rec("ResetFetchProgress"); }
    void BeginViewerFetch(bool newPage) override { rec("BeginViewerFetch", newPage ? 1 : 0); }
    void CountEmptyViewerCell() override { rec("CountEmptyViewerCell"); }
    // Every page here is of one image.
    bool CountViewerImageIn() override { return true; }
    int16_t EmptyViewerCells() const override { return 0; }
    void TabPageLoaded(int16_t browserIndex, const QString& url) override
    {
        add(QStringLiteral("TabPageLoaded(%1,%2)").arg(browserIndex).arg(url));
    }
    // No slot fetches here: each holds nothing.
    std::optional<QString> FetchSlotAddress(int16_t) const override { return QString(); }

    // Dialogs
    void SaveContentList() override { rec("SaveContentList"); }
    void ShowReferences() override { rec("ShowReferences"); }
    InputDialogAnswer ShowInputDialog(const InputDialogRequest& r) override
    {
        add(QStringLiteral("ShowInputDialog(%1,%2)").arg(static_cast<int>(r.mode)).arg(ListKindNumber(r.list)));
        return {};
    }

private:
    void add(const QString& call) { log_.add(call); }
    void rec(const char* name) { add(QString::fromLatin1(name)); }
    void rec(const char* name, ListKind kind) { rec(name, static_cast<int>(ListKindNumber(kind))); }
    void rec(const char* name, int arg)
    {
        add(QString::fromLatin1(name) + QLatin1Char('(') + QString::number(arg) + QLatin1Char(')'));
    }
};
