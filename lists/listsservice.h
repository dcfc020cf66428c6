#pragma once

// The lists pane, playlists and collections of one window, served to the
// other subsystems as the lists service. The rows of the six lists and
// their state (ListStates) live here for the window's life; the pane's
// controls come and go.

#include "contracts/lists.h"
#include "platform/win/controlarray.h"

#include <memory>

class Favorites;
class ListFileDeletion;
class ListOperations;
class ListPaneButtons;
class ListPaneDisplay;
class ListPaneLayout;
class ListPlaySteps;
class ListStates;
class ListStores;
class ListViewEvents;
class PageLinks;
class PlaylistFiles;
class SnippetView;
class WebSnippets;
class ServiceSet;
struct ListsWindowPieces;

namespace platform::forms {
class ListView;
}

class ListsService : public IListsService {
public:
    // Built after the window's controls and before the window loads.
    ListsService(const ListsWindowPieces& window, ServiceSet& services);
    ~ListsService() override;
    ListsService(const ListsService&) = delete;
    ListsService& operator=(const ListsService&) = delete;

    ListStores& stores() { return *stores_; }
    ListPaneDisplay& display() { return *display_; }
    ListPaneLayout& layout() { return *layout_; }
    ListOperations& operations() { return *ops_; }
    PlaylistFiles& playlists() { return *playlists_; }
    ListPaneButtons& buttons() { return *buttons_; }
    PageLinks& pageLinks() { return *links_; }
    WebSnippets& snippets() { return *snippets_; }
    SnippetView& snippetView() { return *snippetView_; }
    Favorites& favorites() { return *favorites_; }
    ListViewEvents& listEvents() { return *events_; }
    ListFileDeletion& deletion() { return *deletion_; }
    ListStates& states() { return *states_; }

    ListKind CurrentListKind() const override;
    void ChooseList(ListKind kind) override;
    void ShowList(ListKind kind) override;
    int32_t ListItemCount(ListKind kind) const override;
    int32_t ListCurrentItem(ListKind kind) const override;
    void MakeCurrentItem(ListKind kind, int32_t item) override;
    void StepCurrentItem(ListKind kind, int32_t steps) override;
    ListPlayState ListPlayStateOf(ListKind kind) const override;
    void MarkPlaying(ListKind kind) override;
    void MarkStopped(ListKind kind) override;
    void MarkPlayerClosed(ListKind kind) override;
    int16_t ListViewerBrowser(ListKind kind) const override;
    void MarkViewerIn(ListKind kind, int16_t browserIndex) override;
    void MarkViewerGone(ListKind kind) override;
    int16_t ListStepBrowser(ListKind kind) const override;
    void MarkStepLoaded(ListKind kind) override;
    QString ListFilePath(ListKind kind) const override;
    bool ListOffersSave(ListKind kind) const override;
    bool ListOffersSaveAs(ListKind kind) const override;

    void HideAddressDropDown() override;
    void SetAddressDropDownColumnWidth(float twips) override;
    void ShowListPane(bool keepRect, LayoutRect& rect) override;
    void HideListPaneControls() override;
    void ShowCurrentList() override;
    void SelectCurrentListItem() override;
    void SetListButtonPicture(int16_t button, int16_t state) override;
    void UpdatePlaylistButtons() override;
    platform::forms::ListRows* ListItems(ListKind kind) override;
    void ShowListCount(bool showSelectedPath) override;
    void AddFilesFromDialog(ListKind kind) override;
    void AddAllFilesInFolder(ListKind kind) override;
    void AddItemManually(ListKind kind) override;
    void AddPageAddress() override;
    void SelectAllListItems() override;
    void RemoveSelectedItems() override;
    void ClearCurrentList(bool ask) override;
    void DeleteSelectedToRecycleBin(ListKind kind) override;
    void LoadItemsIntoListView_Final(ListKind kind) override;
    void OpenPlaylistDialog() override;
    void LoadPlaylistFile(const QString& path) override;
    int16_t SavePlaylistFile(const QString& fileName, bool quiet, bool saveAs) override;
    void AddPageLinksToList(ListKind kind, int16_t mode, int16_t filter) override;
    void AddClipboardLinksToList(ListKind kind) override;
    void OpenGroupFolder(int16_t mode, const QString& folder) override;
    void SelectGroupFolder() override;
    void AddToFavorites(int16_t mode) override;
    void AddSelectionLinksToFolder(int16_t mode) override;
    void CreateDesktopShortcut() override;
    void WriteUrlShortcut(const QString& url, const QString& path, bool withIcon) override;
    void CaptureSelectionAsSnippet() override;
    void ShowSnippetViewPage(int16_t mode, const QString& path) override;
    void RewriteSnippetFile(const QString& source, QString& target, const QString& name, const QString& comment,
                            bool replaceComment, bool move) override;
    void HandleSnippetPageEvent(int16_t browserIndex, const QString& url) override;
    void StopAllFetches() override;
    void NextImageListItem() override;
    void ShowImageListItem() override;
    void ShowSnippetListItem() override;
    void ShowLinkListItem() override;
    void OpenLinkItem(int32_t index) override;

private:
    // The window's list views, 0 the address drop-down.
    platform::forms::ControlArray<platform::forms::ListView>& listViews_;
    ServiceSet& services_;
    std::unique_ptr<ListStores> stores_;
    std::unique_ptr<ListStates> states_;
    std::unique_ptr<ListPaneDisplay> display_;
    std::unique_ptr<ListPaneLayout> layout_;
    std::unique_ptr<ListOperations> ops_;
    std::unique_ptr<PlaylistFiles> playlists_;
    std::unique_ptr<ListPaneButtons> buttons_;
    std::unique_ptr<PageLinks> links_;
    std::unique_ptr<WebSnippets> snippets_;
    std::unique_ptr<SnippetView> snippetView_;
    std::unique_ptr<Favorites> favorites_;
    std::unique_ptr<ListPlaySteps> playSteps_;
    std::unique_ptr<ListViewEvents> events_;
    std::unique_ptr<ListFileDeletion> deletion_;
};
