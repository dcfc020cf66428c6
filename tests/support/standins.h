#pragma once

// The do-nothing stand-ins of the subsystems, one per interface, for a test
// that sets one in a service set in place of a subsystem it does not build.
// Every call does nothing and every question answers "no" (false, not
// stopped, none).

#include "contracts/dialogs.h"
#include "contracts/downloads.h"
#include "contracts/lists.h"
#include "contracts/media.h"
#include "contracts/menus.h"
#include "contracts/tabs.h"

class StandInTabs : public ITabsService {
public:
    int16_t TabCount() const override { return 0; }
    int16_t CurrentTab() const override { return 0; }
    int16_t TabBrowserMap(int16_t) const override { return -1; }
    QString TabTitle(int16_t) const override { return {}; }
    QString TabLocation(int16_t) const override { return {}; }
    int16_t TabOfBrowser(int16_t) const override { return -1; }
    platform::browser::IBrowser* CurrentBrowser() const override { return nullptr; }
    int16_t GetTabState(int16_t, TabStateField) const override { return 0; }
    void NavigateInNewTab(const QString&) override {}
    void CloseTab(int16_t, bool) override {}
    void CloseTabs(CloseTabsMode) override {}
    void GoToTab(int16_t) override {}
    void SelectTabFromMenu(int16_t) override {}
    void ClearTabs(bool, int16_t) override {}
    void OpenWB_StartPage(StartPageMode) override {}
    void OpenSearchPage() override {}
    void RunPageKey(int16_t) override {}
    void ActivateTab(int16_t) override {}
    void SelectTab(int16_t) override {}
    void SetUserClickState(uint8_t) override {}
    void BeginUnload() override {}
    void BindDocumentEvents() override {}
    void ReleaseDocumentEvents() override {}
    void CloseDuplicatePopupTabs() override {}
    void RefreshDownloadStatusFrames() override {}
    void FixScrollOfCurrentPage() override {}
    void GoBack() override {}
    void GoForward() override {}
    void StopBrowsing() override {}
    void RefreshPage() override {}
    void GoUpOneLevel() override {}
    void OpenMyFolder() override {}
    void OpenMail() override {}
    void NavigateAddressText(bool, bool) override {}
    void ReadHandOffFiles() override {}
    void OpenFileDialogCommand() override {}
    void SetStatusMessage(const QString&, int16_t, int16_t) override {}
    void ShowBusyIndicator() override {}
    void SwitchToAdjacentTab(TabStep, bool) override {}
    void SetTabStateRecord(int16_t, const QString&) override {}
    void UnloadBrowser(int16_t) override {}
    void LayoutTabStrip(LayoutRect&) override {}
    void LayoutViewPanes(bool, int16_t, int16_t) override {}
    void EnsureTabsForViewMode() override {}
    void StopEverything() override {}
    platform::browser::IBrowser* Browser(int16_t) const override { return nullptr; }
    void SetTabState(int16_t, TabStateField, int16_t) override {}
    void SetTabTitle(int16_t, const QString&) override {}
    void RefreshTabsShown() override {}
    void NewTab(int16_t) override {}
    // Nothing loads here: every page counts as complete at once.
    void WhenTabReady(int16_t, int32_t, std::function<void(bool)> then) override
    {
        if (then)
            then(false);
    }
    void EnsureUsableTab() override {}
    void SetBusyIndicator(uint8_t) override {}
    bool GroupStopRequested() const override { return false; }
    void ClearGroupStop() override {}
    void SetProgressBrowser(int16_t) override {}
    int16_t LastFittingTab() const override { return -1; }
    void ReloadStatusFramesAtNextPoll() override {}
    QString ClickedElementHtml() const override { return {}; }
    void MailPageLink() override {}
    void EditListFile(int16_t) override {}
    void OpenInOfficeProgram(int16_t) override {}
    void TranslatePage(const QString&) override {}
    void ToggleWorkOffline() override {}
    void ViewPageSource() override {}
    bool IsCurrentTabBlank() override { return true; }
    void SynchronizeOfflinePages() override {}
    void ShowImageViewerTab() override {}
    void OpenNewTab() override {}
    void ReopenClosedTab() override {}
    void QuickListLookup(int16_t, const QString&) override {}
    void NavigateCurrentTab(const QString&) override {}
    void UpdateTabTitle(int) override {}
    void RefreshCurrentTabChrome() override {}
    void ShowMediaStateStatus() override {}
};

class StandInMenus : public IMenusService {
public:
    void CreatePopupMenu(QWidget*) override {}
    bool SubClassStatus() const override { return false; }
    void cmdMenu_MouseDown(int16_t) override {}
    void ShowHelpMenu() override {}
    void ShowUserListMenu(int16_t) override {}
    void ShowCloseTabMenu() override {}
    void ShowGoToTabMenu() override {}
    void ShowFavoritesMenu() override {}
    void ShowHistoryMenu() override {}
    void ShowTabListMenu() override {}
    void ShowMediaMenu() override {}
    void ShowPlaylistMenu(int32_t, int32_t, int32_t, int32_t) override {}
    void ShowPlaylistFormatMenu(int32_t, int32_t, int32_t, int32_t) override {}
    void ShowListViewEditMenu(float, float) override {}
    void EndMenuBarMode() override {}
    void SetButtonTooltips() override {}
    QString ShowTabMenu(int32_t, int32_t, int32_t, int32_t) override { return {}; }
};

class StandInLists : public IListsService {
public:
    ListKind CurrentListKind() const override { return ListKind::None; }
    void ChooseList(ListKind) override {}
    void ShowList(ListKind) override {}
    int32_t ListItemCount(ListKind) const override { return 0; }
    int32_t ListCurrentItem(ListKind) const override { return 0; }
    void MakeCurrentItem(ListKind, int32_t) override {}
    void StepCurrentItem(ListKind, int32_t) override {}
    ListPlayState ListPlayStateOf(ListKind) const override { return ListPlayState::PlayerClosed; }
    void MarkPlaying(ListKind) override {}
    void MarkStopped(ListKind) override {}
    void MarkPlayerClosed(ListKind) override {}
    int16_t ListViewerBrowser(ListKind) const override { return -1; }
    void MarkViewerIn(ListKind, int16_t) override {}
    void MarkViewerGone(ListKind) override {}
    int16_t ListStepBrowser(ListKind) const override { return -1; }
    void MarkStepLoaded(ListKind) override {}
    QString ListFilePath(ListKind) const override { return {}; }
    bool ListOffersSave(ListKind) const override { return false; }
    bool ListOffersSaveAs(ListKind) const override { return false; }
    void HideAddressDropDown() override {}
    void SetAddressDropDownColumnWidth(float) override {}
    void ShowListPane(bool, LayoutRect&) override {}
    void HideListPaneControls() override {}
    void ShowCurrentList() override {}
    void SelectCurrentListItem() override {}
    void SetListButtonPicture(int16_t, int16_t) override {}
    void UpdatePlaylistButtons() override {}
    void NextImageListItem() override {}
    void ShowImageListItem() override {}
    void ShowSnippetListItem() override {}
    void ShowLinkListItem() override {}
    void OpenLinkItem(int32_t) override {}
    void StopAllFetches() override {}
    platform::forms::ListRows* ListItems(ListKind) override { return nullptr; }
    void ShowListCount(bool) override {}
    void AddFilesFromDialog(ListKind) override {}
    void AddAllFilesInFolder(ListKind) override {}
    void AddItemManually(ListKind) override {}
    void AddPageAddress() override {}
    void AddPageLinksToList(ListKind, int16_t, int16_t) override {}
    void AddClipboardLinksToList(ListKind) override {}
    void SelectAllListItems() override {}
    void RemoveSelectedItems() override {}
    void ClearCurrentList(bool) override {}
    void DeleteSelectedToRecycleBin(ListKind) override {}
    void LoadItemsIntoListView_Final(ListKind) override {}
    void OpenPlaylistDialog() override {}
    void LoadPlaylistFile(const QString&) override {}
    int16_t SavePlaylistFile(const QString&, bool, bool) override { return 1; }
    void OpenGroupFolder(int16_t, const QString&) override {}
    void SelectGroupFolder() override {}
    void AddToFavorites(int16_t) override {}
    void AddSelectionLinksToFolder(int16_t) override {}
    void CreateDesktopShortcut() override {}
    void WriteUrlShortcut(const QString&, const QString&, bool) override {}
    void CaptureSelectionAsSnippet() override {}
    void ShowSnippetViewPage(int16_t, const QString&) override {}
    void RewriteSnippetFile(const QString&, QString&, const QString&, const QString&, bool, bool) override {}
    void HandleSnippetPageEvent(int16_t, const QString&) override {}
};

class StandInMedia : public IMediaService {
public:
    void ApplyMixerVolume(int32_t) override {}
    void StopAllPlayers() override {}
    void StopAudio() override {}
    void StopVideo() override {}
    void CloseAudioPlayer() override {}
    void TickPlayers() override {}
    bool PlayModeOn(ListKind, PlayMode) const override { return false; }
    void TogglePlayMode(ListKind, PlayMode) override {}
    void PlayPreviousItem(int16_t) override {}
    void PlayNextItem(int16_t) override {}
    void PlaySelectedItem(int16_t) override {}
    void PauseList(int16_t, ListKind) override {}
    void StopList(ListKind) override {}
    void CloseVideoPlayer() override {}
    void PrepareVideoView() override {}
    void PlaceVideoView() override {}
    uint8_t ImagesPerView() const override { return 1; }
    void SetImagesPerView(uint8_t) override {}
    bool AutoImageResize() const override { return true; }
    void SetAutoImageResize(bool) override {}
    void StopImageList() override {}
    void LayoutImageViewer() override {}
    void RelayoutImageViewer() override {}
    void ClearViewerImages() override {}
    void OnViewerImagesLoaded() override {}
    void SetPageScrollOn() override {}
    void HideImageViewer() override {}
    void ShowViewerImage(int16_t, const QString&, int32_t, int32_t) override {}
    void ClearViewerImage(int16_t) override {}
    void ShowMediaToolbarForKind(ListKind) override {}
    void HideMediaToolbar() override {}
    void RefreshMediaButtonPictures() override {}
    void SetMediaButtonPicture(int16_t, int16_t) override {}
    void SetMediaButtonToolTip(int16_t) override {}
    void LeaveMediaButton(int16_t) override {}
    void UpdateTransportButtons() override {}
    void DragVolumeKnob(uint8_t, float) override {}
    void DragPositionKnob(uint8_t, float) override {}
    void SetSliderTrackPictures(bool) override {}
    uint8_t SpecialFolderDisplayName(const QString&) override { return 0; }
};

class StandInDownloads : public IDownloadsService {
public:
    void HandlePageEvent(const QString&, int16_t, const QString&) override {}
    void StartListDownload(ListKind, bool, int32_t) override {}
    void ShowDownloadSetup(ListKind) override {}
    void ClearDownloadStatusList() override {}
    void ListPauseAcknowledged(const QString&) override {}
    void PrepareFetchSlots() override {}
    void StartFetchSlot(int16_t, int32_t) override {}
    void ResetFetchProgress() override {}
    void StopAllFetches() override {}
    void BeginViewerFetch(bool) override {}
    void CountEmptyViewerCell() override {}
    bool CountViewerImageIn() override { return true; }
    int16_t EmptyViewerCells() const override { return 0; }
    void TabPageLoaded(int16_t, const QString&) override {}
    std::optional<QString> FetchSlotAddress(int16_t) const override { return QString(); }
};

class StandInDialogs : public IDialogsService {
public:
    void SaveContentList() override {}
    void ShowReferences() override {}
    InputDialogAnswer ShowInputDialog(const InputDialogRequest&) override { return {}; }
};
