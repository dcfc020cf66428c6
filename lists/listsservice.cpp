#include "lists/listsservice.h"

#include "contracts/services.h"
#include "lists/favorites.h"
#include "lists/listfiledeletion.h"
#include "lists/listoperations.h"
#include "lists/listpanebuttons.h"
#include "lists/listpanedisplay.h"
#include "lists/listpanelayout.h"
#include "lists/listplaysteps.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "lists/listswindow.h"
#include "lists/listviewevents.h"
#include "lists/pagelinks.h"
#include "lists/playlistfiles.h"
#include "lists/snippetview.h"
#include "lists/websnippets.h"
#include "mainwindow/controlindex.h"
#include "platform/win/listview.h"

ListsService::ListsService(const ListsWindowPieces& window, ServiceSet& services)
    : listViews_(window.display.ListView), services_(services), stores_(std::make_unique<ListStores>()),
      states_(std::make_unique<ListStates>(*stores_)),
      display_(std::make_unique<ListPaneDisplay>(window.display, services, *stores_, *states_)),
      layout_(std::make_unique<ListPaneLayout>(window.layout, *display_)),
      ops_(std::make_unique<ListOperations>(window.operations, services, *stores_, *states_, *display_)),
      playlists_(std::make_unique<PlaylistFiles>(window.playlists, window.dialogParent, window.delayLabel, services,
                                                 *stores_, *states_, *ops_, *display_)),
      buttons_(std::make_unique<ListPaneButtons>(window.buttons, services, *states_, *display_, *ops_)),
      links_(std::make_unique<PageLinks>(window.timerRequests, services, *stores_, *states_, *ops_)),
      snippets_(std::make_unique<WebSnippets>(window.timerRequests, services, *stores_, *ops_, *links_)),
      snippetView_(std::make_unique<SnippetView>(window.snippetView, window.dialogParent, services, *stores_, *states_,
                                                 *snippets_)),
      favorites_(std::make_unique<Favorites>(window.favorites, window.dialogParent, services, *links_)),
      playSteps_(std::make_unique<ListPlaySteps>(window.timers, services, *stores_, *states_, *display_)),
      events_(std::make_unique<ListViewEvents>(window.events, services, *stores_, *states_, *ops_, *display_)),
      deletion_(std::make_unique<ListFileDeletion>(*stores_, *states_, *ops_))
{
    snippets_->showSnippet = [this](const QString& path) { snippetView_->ShowSnippetViewPage(0, path); };
}

ListsService::~ListsService()
{
    events_.reset();
    // The pane's lists show rows that go with this object.
    for (const ListKind k : kListKinds)
        if (platform::forms::ListView* list = display_->listView(k))
            list->setRows(nullptr);
}

ListKind ListsService::CurrentListKind() const { return states_->CurrentListKind(); }
void ListsService::ChooseList(ListKind kind) { states_->ChooseList(kind); }
void ListsService::ShowList(ListKind kind)
{
    states_->ChooseList(kind);
    display_->ShowCurrentList();
}
int32_t ListsService::ListItemCount(ListKind kind) const { return states_->ListItemCount(kind); }
int32_t ListsService::ListCurrentItem(ListKind kind) const { return states_->ListCurrentItem(kind); }
void ListsService::MakeCurrentItem(ListKind kind, int32_t item) { states_->MakeCurrentItem(kind, item); }
void ListsService::StepCurrentItem(ListKind kind, int32_t steps) { states_->StepCurrentItem(kind, steps); }
ListPlayState ListsService::ListPlayStateOf(ListKind kind) const { return states_->ListPlayStateOf(kind); }
void ListsService::MarkPlaying(ListKind kind) { states_->MarkPlaying(kind); }
void ListsService::MarkStopped(ListKind kind) { states_->MarkStopped(kind); }
void ListsService::MarkPlayerClosed(ListKind kind) { states_->MarkPlayerClosed(kind); }
int16_t ListsService::ListViewerBrowser(ListKind kind) const { return states_->ListViewerBrowser(kind); }
void ListsService::MarkViewerIn(ListKind kind, int16_t browserIndex) { states_->MarkViewerIn(kind, browserIndex); }
void ListsService::MarkViewerGone(ListKind kind) { states_->MarkViewerGone(kind); }
int16_t ListsService::ListStepBrowser(ListKind kind) const { return states_->ListStepBrowser(kind); }
void ListsService::MarkStepLoaded(ListKind kind) { states_->MarkStepLoaded(kind); }
QString ListsService::ListFilePath(ListKind kind) const { return states_->Record(kind).filePath; }
bool ListsService::ListOffersSave(ListKind kind) const { return states_->Record(kind).saveOffered; }
bool ListsService::ListOffersSaveAs(ListKind kind) const { return states_->Record(kind).saveAsOffered; }

void ListsService::HideAddressDropDown() { display_->HideAddressDropDown(); }

void ListsService::SetAddressDropDownColumnWidth(float twips)
{
    if (platform::forms::ListView* dropDown = listViews_.at(listview::AddressDropDown))
        dropDown->setColumnWidth(0, twips);
}

void ListsService::ShowListPane(bool keepRect, LayoutRect& rect) { layout_->ShowListPane(keepRect, rect); }
void ListsService::HideListPaneControls() { display_->HideListPaneControls(); }
void ListsService::ShowCurrentList() { display_->ShowCurrentList(); }
void ListsService::SelectCurrentListItem() { display_->SelectCurrentListItem(); }
void ListsService::SetListButtonPicture(int16_t button, int16_t state) { display_->SetListButtonPicture(button, state); }
void ListsService::UpdatePlaylistButtons() { display_->UpdatePlaylistButtons(); }
platform::forms::ListRows* ListsService::ListItems(ListKind kind) { return stores_->at(kind); }
void ListsService::ShowListCount(bool showSelectedPath) { display_->ShowListCount(showSelectedPath); }
void ListsService::AddFilesFromDialog(ListKind kind) { playlists_->AddFilesFromDialog(kind); }
void ListsService::AddAllFilesInFolder(ListKind kind) { playlists_->AddAllFilesInFolder(kind); }
void ListsService::AddItemManually(ListKind kind) { ops_->AddItemManually(kind); }
void ListsService::AddPageAddress() { ops_->AddPageAddress(); }
void ListsService::SelectAllListItems() { ops_->SelectAllListItems(); }
void ListsService::RemoveSelectedItems() { ops_->RemoveSelectedItems(); }
void ListsService::ClearCurrentList(bool ask) { ops_->ClearCurrentList(ask); }
void ListsService::DeleteSelectedToRecycleBin(ListKind kind) { deletion_->DeleteSelectedToRecycleBin(kind); }
void ListsService::LoadItemsIntoListView_Final(ListKind kind) { ops_->LoadItemsIntoListView_Final(kind); }
void ListsService::OpenPlaylistDialog() { playlists_->OpenPlaylistDialog(); }
void ListsService::LoadPlaylistFile(const QString& path) { playlists_->LoadPlaylistFile(path); }

int16_t ListsService::SavePlaylistFile(const QString& fileName, bool quiet, bool saveAs)
{
    return playlists_->SavePlaylistFile(fileName, quiet, saveAs);
}

void ListsService::AddPageLinksToList(ListKind kind, int16_t mode, int16_t filter)
{
    links_->AddPageLinksToList(kind, mode, filter);
}

void ListsService::AddClipboardLinksToList(ListKind kind) { links_->AddClipboardLinksToList(kind); }
void ListsService::OpenGroupFolder(int16_t mode, const QString& folder) { favorites_->OpenGroupFolder(mode, folder); }
void ListsService::SelectGroupFolder() { favorites_->SelectGroupFolder(); }
void ListsService::AddToFavorites(int16_t mode) { favorites_->AddToFavorites(mode); }
void ListsService::AddSelectionLinksToFolder(int16_t mode) { favorites_->AddSelectionLinksToFolder(mode); }
void ListsService::CreateDesktopShortcut() { favorites_->CreateDesktopShortcut(); }

void ListsService::WriteUrlShortcut(const QString& url, const QString& path, bool withIcon)
{
    favorites_->WriteUrlShortcut(url, path, withIcon);
}

void ListsService::CaptureSelectionAsSnippet() { snippets_->CaptureSelectionAsSnippet(); }
void ListsService::ShowSnippetViewPage(int16_t mode, const QString& path) { snippetView_->ShowSnippetViewPage(mode, path); }

void ListsService::RewriteSnippetFile(const QString& source, QString& target, const QString& name,
                                      const QString& comment, bool replaceComment, bool move)
{
    snippets_->RewriteSnippetFile(source, target, name, comment, replaceComment, move);
}

void ListsService::HandleSnippetPageEvent(int16_t browserIndex, const QString& url)
{
    snippetView_->HandleSnippetPageEvent(browserIndex, url);
}

void ListsService::StopAllFetches()
{
    services_.Downloads().StopAllFetches();
}

void ListsService::NextImageListItem()
{
    playSteps_->NextImageListItem();
}

void ListsService::ShowImageListItem()
{
    playSteps_->ShowImageListItem();
}

void ListsService::ShowSnippetListItem()
{
    playSteps_->ShowSnippetListItem();
}

void ListsService::ShowLinkListItem()
{
    playSteps_->ShowLinkListItem();
}

void ListsService::OpenLinkItem(int32_t index)
{
    playSteps_->OpenLinkItem(index);
}
