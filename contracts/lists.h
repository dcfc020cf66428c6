#pragma once

// What the other subsystems ask of the lists pane, playlists and
// collections, and the state of each list. The lists own that state (one
// record per list kind): others read it and ask for changes by intention
// (choose a list, make an item current, mark a list playing), never by
// writing its fields.

#include "contracts/layoutrect.h"
#include "contracts/listkind.h"

#include <QString>

namespace platform::forms {
class ListRows;
}

#include <cstdint>

class IListsService {
public:
    virtual ~IListsService() = default;

    // ---- The state of the lists ----
    // The lists own it: other subsystems read it and ask for a change by
    // what they want done; the lists announce each change to the displays
    // that follow it.
    // The list the pane shows and the media row plays.
    virtual ListKind CurrentListKind() const = 0;
    // Makes kind the current list (the pane shows it when next shown);
    // ShowList also brings it forward in the pane at once.
    virtual void ChooseList(ListKind kind) = 0;
    virtual void ShowList(ListKind kind) = 0;
    // The number of the list's rows.
    virtual int32_t ListItemCount(ListKind kind) const = 0;
    // The list's item that plays or shows, 1-based; 0 none.
    virtual int32_t ListCurrentItem(ListKind kind) const = 0;
    virtual void MakeCurrentItem(ListKind kind, int32_t item) = 0;
    // Moves the current item by steps: 1 the next, -1 the one before.
    virtual void StepCurrentItem(ListKind kind, int32_t steps) = 0;
    virtual ListPlayState ListPlayStateOf(ListKind kind) const = 0;
    // The list plays, stopped playing, or its player closed.
    virtual void MarkPlaying(ListKind kind) = 0;
    virtual void MarkStopped(ListKind kind) = 0;
    virtual void MarkPlayerClosed(ListKind kind) = 0;
    // The tab browser that shows the list's viewer (the video player, the
    // image viewer, the snippet and link pages); -1 none.
    virtual int16_t ListViewerBrowser(ListKind kind) const = 0;
    // The list's viewer is now shown in that browser, or in none.
    virtual void MarkViewerIn(ListKind kind, int16_t browserIndex) = 0;
    virtual void MarkViewerGone(ListKind kind) = 0;
    // The browser whose load the list's last step started (snippet and link
    // lists), until that load completes; -1 none. Only that load arms the
    // list's timer.
    virtual int16_t ListStepBrowser(ListKind kind) const = 0;
    // The load the list's last step started completed.
    virtual void MarkStepLoaded(ListKind kind) = 0;
    // The playlist file the list was last loaded from or saved to; "" none.
    virtual QString ListFilePath(ListKind kind) const = 0;
    // Whether the playlist menu offers Save, and Save As, for the list.
    virtual bool ListOffersSave(ListKind kind) const = 0;
    virtual bool ListOffersSaveAs(ListKind kind) const = 0;

    // ---- The address drop-down (ListView(0)) ----
    virtual void HideAddressDropDown() = 0;
    // Width of column 1 of the drop-down list.
    virtual void SetAddressDropDownColumnWidth(float twips) = 0;

    // ---- The pane ----
    // With keepRect false the rectangle is first reset to the frame's inner
    // area; a shown pane takes its width off the rectangle's left side.
    virtual void ShowListPane(bool keepRect, LayoutRect& rect) = 0;
    // Unloads the lists and their buttons when all six lists are empty.
    virtual void HideListPaneControls() = 0;
    // Brings the list of CurrentListKind forward.
    virtual void ShowCurrentList() = 0;
    virtual void SelectCurrentListItem() = 0;
    // cmdPLControl(button), 0 to 14; state 0 normal.
    virtual void SetListButtonPicture(int16_t button, int16_t state) = 0;
    virtual void UpdatePlaylistButtons() = 0;

    // ---- Play steps of the image, web-snippet and link lists ----
    // The single image at the image list's current index.
    virtual void NextImageListItem() = 0;
    // The viewer page that starts at the image list's current index.
    virtual void ShowImageListItem() = 0;
    virtual void ShowSnippetListItem() = 0;
    virtual void ShowLinkListItem() = 0;
    // A row of the link list shown in the current tab.
    virtual void OpenLinkItem(int32_t index) = 0;
    // Every background fetch of the image viewer stops.
    virtual void StopAllFetches() = 0;

    // ---- Rows ----
    // The rows of the list (they live as long as the lists service);
    // nullptr for ListKind::None.
    virtual platform::forms::ListRows* ListItems(ListKind kind) = 0;
    // The current list's count and selected row in the pane's two labels;
    // showSelectedPath: the selected row's path or address in the status line.
    virtual void ShowListCount(bool showSelectedPath) = 0;
    virtual void AddFilesFromDialog(ListKind kind) = 0;
    virtual void AddAllFilesInFolder(ListKind kind) = 0;
    virtual void AddItemManually(ListKind kind) = 0;
    // The current page (title and address) to the link list.
    virtual void AddPageAddress() = 0;
    // Links of the current page into the list (None: only collected); mode
    // and filter choose the links, as the collector takes them.
    virtual void AddPageLinksToList(ListKind kind, int16_t mode, int16_t filter) = 0;
    virtual void AddClipboardLinksToList(ListKind kind) = 0;
    virtual void SelectAllListItems() = 0;
    virtual void RemoveSelectedItems() = 0;
    // ask: MESSAGE 9013 first, stopping on No.
    virtual void ClearCurrentList(bool ask) = 0;
    virtual void DeleteSelectedToRecycleBin(ListKind kind) = 0;
    // Counts, column widths and buttons after rows were added.
    virtual void LoadItemsIntoListView_Final(ListKind kind) = 0;

    // ---- Playlist files ----
    virtual void OpenPlaylistDialog() = 0;
    // A playlist or download list into the list of its kind, made current.
    virtual void LoadPlaylistFile(const QString& path) = 0;
    // The current list as a playlist file, asking for a name when none is
    // given or saveAs is set; 1 when it could not be written. quiet: no
    // message when the list is empty.
    virtual int16_t SavePlaylistFile(const QString& fileName, bool quiet, bool saveAs) = 0;

    // ---- Groups, favorites and shortcuts ----
    // Every Internet shortcut of the folder in a tab of its own; mode 1 with
    // "" the remembered group folder.
    virtual void OpenGroupFolder(int16_t mode, const QString& folder) = 0;
    virtual void SelectGroupFolder() = 0;
    // mode 1 the page, 2 a group.
    virtual void AddToFavorites(int16_t mode) = 0;
    // mode 1 the Favorites folder, 2 any folder.
    virtual void AddSelectionLinksToFolder(int16_t mode) = 0;
    virtual void CreateDesktopShortcut() = 0;
    virtual void WriteUrlShortcut(const QString& url, const QString& path, bool withIcon) = 0;

    // ---- Web snippets ----
    virtual void CaptureSelectionAsSnippet() = 0;
    // mode 0 the one file given in the current tab; 1 all, 2 the selected
    // files, 3 the selected files merged.
    virtual void ShowSnippetViewPage(int16_t mode, const QString& path) = 0;
    virtual void RewriteSnippetFile(const QString& source, QString& target, const QString& name,
                                    const QString& comment, bool replaceComment, bool move) = 0;
    // A command of a snippet view page ("EVENT:Z5_VIEWSP_..."), sent by the
    // page that browser shows.
    virtual void HandleSnippetPageEvent(int16_t browserIndex, const QString& url) = 0;
};
