#include "lists/listoperations.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/shelldialogs.h"
#include "core/waitwindow.h"
#include "lists/listpanedisplay.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "mainwindow/buttonlatch.h"
#include "platform/win/ibrowser.h"
#include "platform/win/listview.h"

#include <QCoreApplication>
#include <QWidget>

#include <array>

namespace {

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool offline(ListKind kind)
{
    const auto digit = GetOptionDigit(ListDownloadOptions[ListKindIndex(kind)], 1);
    return !(digit && *digit == 0);
}

} // namespace

ListOperations::ListOperations(const ListOperationsWindow& window, ServiceSet& services, ListStores& stores,
                               ListStates& states, ListPaneDisplay& display)
    : w_(window), services_(services), stores_(stores), states_(states), display_(display)
{
}

bool ListOperations::fitsKind(const QString& name, ListKind kind)
{
    switch (kind) {
    case ListKind::Audio: return IsAudioFile(name);
    case ListKind::Video: return IsVideoFile(name);
    case ListKind::Image: return IsImageFile(name);
    case ListKind::WebSnippet: return IsSnippetFile(name);
    case ListKind::Link: return IsShortcutFile(name);
    case ListKind::DownloadFile:
    case ListKind::None: break;
    }
    return false;
}

void ListOperations::releaseButton()
{
    w_.latch.Release();
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void ListOperations::LoadItemsIntoListView_Start(ListKind kind)
{
    if (!display_.PaneBuilt()) {
        // The pane shows, and the page area makes room for it.
        w_.showSidePane();
    }
    ShowWaitWindow(true, GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9040"),
                                       QStringLiteral("Running .... Please Wait")));
    // The wait window is a new top-level window: it shows only once the
    // window system has had its events, and the fill that follows holds the
    // thread. The user's input waits for the fill.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (platform::forms::ListRows* rows = stores_.at(kind))
        rows->setSorted(false);
    w_.LockControl(true);
}

void ListOperations::LoadItemsIntoListView_Final(ListKind kind)
{
    if (IsListKind(kind))
        states_.MakeCurrentItem(kind, 0);
    display_.ShowListCount(false);
    display_.SizeListColumns();
    if (IsListKind(kind)) {
        states_.MarkRowsChanged(kind);
        if (states_.ListItemCount(kind) > 0 && kind == states_.CurrentListKind() && IsPlayerList(kind))
            services_.Media().SetSliderTrackPictures(false);
    }
    services_.Media().UpdateTransportButtons();
    display_.UpdatePlaylistButtons();
    w_.LockControl(false);
    ShowWaitWindow(false, QString());
}

void ListOperations::AppendRow(ListKind kind, const QString& text, const QString& address)
{
    platform::forms::ListRows* rows = stores_.at(kind);
    if (!rows)
        return;
    platform::forms::ListRow row;
    row.columns[0] = text;
    row.columns[1] = address;
    if (!offline(kind))
        row.columns[3] = ListTargetDirectory[ListKindIndex(kind)];
    rows->add(std::move(row));
}

void ListOperations::AddFileToList(const QString& path, ListKind kind, bool skipTypeCheck)
{
    ListAdderRecord& adding = states_.AdderRecord();
    adding.name = fileNameOf(path);
    adding.address = path;
    if (!IsListKind(kind) || !(skipTypeCheck || fitsKind(adding.name, kind)))
        return;
    QString name = adding.name;
    if (kind == ListKind::WebSnippet || kind == ListKind::Link)
        name.chop(4);
    AppendRow(kind, name, path);
}

void ListOperations::AddFolderFiles(const QString& folder, bool withSubfolders, ListKind kind)
{
    addFolderFiles(folder, withSubfolders, kind);
}

void ListOperations::AddFolderFilesToFittingLists(const QString& folder, bool withSubfolders)
{
    addFolderFiles(folder, withSubfolders, std::nullopt);
}

void ListOperations::addFolderFiles(const QString& folder, bool withSubfolders, std::optional<ListKind> kind)
{
    QStringList lines;
    const LineWriter collect = [&lines](const QString& line) {
        lines << line;
        return true;
    };
    QString from = folder;
    if (!from.endsWith(QLatin1Char('/')) && !from.endsWith(QLatin1Char('\\')))
        from += QLatin1Char('/');
    if (withSubfolders)
        ListFolderTree(from, collect);
    else
        ListFolderFiles(from, collect);

    // The lists a file may fit when it goes to any list: all but the
    // download list, in their order.
    static constexpr std::array<ListKind, 5> kFileLists{ListKind::Audio, ListKind::Video, ListKind::Image,
                                                        ListKind::WebSnippet, ListKind::Link};
    std::array<bool, kFileLists.size()> filled{};
    bool readFiles = false;
    for (const QString& path : lines) {
        readFiles = true;
        ListKind fileKind = kind.value_or(ListKind::None);
        if (!kind) {
            for (std::size_t i = 0; i < kFileLists.size() && fileKind == ListKind::None; ++i)
                if (fitsKind(fileNameOf(path), kFileLists[i])) {
                    fileKind = kFileLists[i];
                    filled[i] = true;
                }
            if (fileKind == ListKind::None)
                continue;
        } else if (!fitsKind(fileNameOf(path), *kind)) {
            continue;
        }
        AddFileToList(path, fileKind, true);
    }
    if (kind || !readFiles)
        return;
    for (std::size_t i = 0; i < kFileLists.size(); ++i) {
        if (!filled[i])
            continue;
        states_.ChooseList(kFileLists[i]);
        LoadItemsIntoListView_Final(kFileLists[i]);
    }
    display_.ShowCurrentList();
    w_.timerRequests.OpenCurrentListNext();
}

void ListOperations::AddItemManually(ListKind kind)
{
    services_.Dialogs().ShowInputDialog({.mode = InputDialogMode::AddUrls, .list = kind});
    LoadItemsIntoListView_Final(kind);
}

void ListOperations::AddPageAddress()
{
    if (services_.Tabs().IsCurrentTabBlank())
        return;
    const platform::browser::IBrowser* b = services_.Tabs().CurrentBrowser();
    if (!b)
        return;
    AppendRow(ListKind::Link, b->locationName(), b->locationURL());
}

void ListOperations::ClearCurrentList(bool ask)
{
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k) || states_.ListItemCount(k) == 0)
        return;
    if (ask
        && ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9013"),
                                     QStringLiteral("Are you sure you want to clear the Playlist ?")),
                       2, 1)
               != 3)
        return;
    states_.MakeCurrentItem(k, 0);
    ListTargetDirectory[ListKindIndex(k)].clear();
    stores_[k].clear();
    IMediaService& media = services_.Media();
    if (k == ListKind::Audio) {
        media.SetSliderTrackPictures(true);
        media.CloseAudioPlayer();
    } else if (k == ListKind::Video) {
        media.SetSliderTrackPictures(true);
        media.CloseVideoPlayer();
    } else if (k == ListKind::Image) {
        media.StopImageList();
    }
    SetOptionDigit(ListDownloadOptions[ListKindIndex(k)], 1, 1);
    SetOptionDigit(ListDownloadOptions[ListKindIndex(k)], 2, 0);
    states_.MarkEmptied(k);
    media.UpdateTransportButtons();
    display_.UpdatePlaylistButtons();
    display_.ShowListCount(false);
    display_.SizeListColumns();
    releaseButton();
}

void ListOperations::SelectAllListItems()
{
    if (platform::forms::ListRows* rows = stores_.at(states_.CurrentListKind())) {
        rows->setMultiSelect(true);
        rows->selectAll();
    }
}

void ListOperations::RemoveSelectedItems()
{
    const ListKind k = states_.CurrentListKind();
    platform::forms::ListRows* rows = stores_.at(k);
    if (!rows)
        return;
    const std::vector<int> removed = rows->removeSelected();
    if (!removed.empty())
        states_.MakeCurrentItem(k, removed.front());
    services_.Tabs().SetStatusMessage(QString(), -1, -1);
    const int32_t count = states_.ListItemCount(k);
    if (states_.ListCurrentItem(k) > count)
        states_.MakeCurrentItem(k, count);
    if (count < 1) {
        services_.Tabs().SetStatusMessage(QString(), -1, -1);
        SetOptionDigit(ListDownloadOptions[ListKindIndex(k)], 1, 1);
        states_.MakeCurrentItem(k, 0);
        if (IsPlayerList(k))
            services_.Media().SetSliderTrackPictures(true);
    } else if (const int32_t current = states_.ListCurrentItem(k); current >= 1) {
        rows->setCurrentRow(current);
        if (platform::forms::ListView* list = display_.listView(k))
            list->ensureVisible(current);
    }
    services_.Media().UpdateTransportButtons();
    display_.UpdatePlaylistButtons();
    display_.ShowListCount(false);
    display_.SizeListColumns();
    releaseButton();
}

bool ListOperations::MoveSelectedItems(bool up)
{
    const auto moving = movingItems_.tryHold();
    if (!moving)
        return false;
    platform::forms::ListRows* rows = stores_.at(states_.CurrentListKind());
    if (!rows || !rows->selectionModel()->hasSelection())
        return false;
    int lead = 0;
    if (!rows->moveSelected(up, &lead))
        return false;
    // The row that leads the move stays in sight.
    if (platform::forms::ListView* list = display_.listView(states_.CurrentListKind()))
        list->ensureVisible(lead);
    return true;
}
