#include "lists/listviewevents.h"

#include "contracts/services.h"
#include "core/fileclasses.h"
#include "lists/listoperations.h"
#include "lists/listpanedisplay.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/hovertracking.h"
#include "platform/win/listview.h"
#include "platform/win/threadhooks.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QTreeView>

using platform::forms::ListDrop;
using platform::forms::ListView;

ListViewEvents::ListViewEvents(const ListViewEventsWindow& window, ServiceSet& services, ListStores& stores,
                               ListStates& states, ListOperations& operations, ListPaneDisplay& display)
    : w_(window), services_(services), stores_(stores), states_(states), ops_(operations), display_(display)
{
    platform::forms::IndexedEvents& ev = w_.ListView.events();
    ev.dblClick = [this](int index) { ListView_DblClick(index); };
    ev.mouseDown = [this](int index, int button, int, double x, double y) { ListView_MouseDown(index, button, x, y); };
    ev.mouseMove = [this](int index, int, int, double x, double y) { ListView_MouseMove(index, x, y); };
    display_.listLoaded = [this](ListKind kind, ListView& list) { Attach(kind, list); };
    for (const ListKind k : kListKinds)
        if (ListView* list = display_.listView(k))
            Attach(k, *list);
    runDrag = [](ListView& list, QMimeData* data) {
        auto* drag = new QDrag(list.tree());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    };
}

ListViewEvents::~ListViewEvents()
{
    *alive_ = false;
    display_.listLoaded = nullptr;
    platform::forms::IndexedEvents& ev = w_.ListView.events();
    ev.dblClick = nullptr;
    ev.mouseDown = nullptr;
    ev.mouseMove = nullptr;
    for (const ListKind k : kListKinds) {
        if (ListView* list = display_.listView(k)) {
            list->itemClick = nullptr;
            list->dragOver = nullptr;
            list->dropped = nullptr;
        }
    }
}

void ListViewEvents::Attach(ListKind kind, ListView& list)
{
    const int index = ListKindNumber(kind);
    list.itemClick = [this, index](int row) { ListView_ItemClick(index, row); };
    list.dragOver = [this, index](const ListDrop& drop) { return ListView_OLEDragOver(index, drop); };
    list.dropped = [this, index](const ListDrop& drop) { ListView_OLEDragDrop(index, drop); };
    list.setAcceptDrops(true);
}

void ListViewEvents::ListView_ItemClick(int index, int row)
{
    const ListKind k = ListKindOf(index);
    if (!IsListKind(k))
        return;
    if (IsPlayerList(k))
        services_.Media().StopList(k);
    const int32_t old = states_.ListCurrentItem(k);
    const int32_t count = stores_[k].count();
    states_.MakeCurrentItem(k, row);
    // A move between two inner rows changes neither end's buttons.
    const bool inner = old > 1 && old < count && row > 1 && row < count;
    if (!inner) {
        services_.Media().UpdateTransportButtons();
        display_.UpdatePlaylistButtons();
    }
    display_.ShowListCount(true);
}

void ListViewEvents::ListView_DblClick(int index)
{
    switch (ListKindOf(index)) {
    case ListKind::Audio:
    case ListKind::Video:
    case ListKind::Image: services_.Media().PlaySelectedItem(0); break;
    case ListKind::WebSnippet:
    case ListKind::Link: services_.Media().PlaySelectedItem(-1); break;
    case ListKind::DownloadFile:
        services_.Downloads().StartListDownload(ListKind::DownloadFile, true,
                                                states_.ListCurrentItem(ListKind::DownloadFile));
        break;
    case ListKind::None: break;
    }
}

void ListViewEvents::ListView_MouseDown(int index, int button, double x, double y)
{
    w_.latch.Press();
    const ListKind k = ListKindOf(index);
    if (!IsListKind(k) || button != platform::forms::RightButton)
        return;
    if (states_.ListPlayStateOf(k) == ListPlayState::Playing || states_.ListItemCount(k) == 0)
        return;
    const ListView* list = display_.listView(k);
    if (!list)
        return;
    services_.Menus().ShowListViewEditMenu(static_cast<float>(list->left() + x), static_cast<float>(list->top() + y));
}

void ListViewEvents::ListView_MouseMove(int index, double x, double y)
{
    if (index != listview::AddressDropDown)
        return;
    ListView* dropDown = w_.ListView.at(listview::AddressDropDown);
    if (!dropDown)
        return;
    dropDown->rows().clearSelection();
    dropDown->setDropHighlight(dropDown->hitTest(x, y));
    HoverTracking& hover = w_.hover;
    if (hover.HoverElementId() != 1000) {
        hover.SetHoverElement(hover.HoverElementId());
        hover.SetHoverElementId(1000);
    }
}

bool ListViewEvents::ListView_OLEDragOver(int index, const ListDrop& drop)
{
    return IsListKind(ListKindOf(index)) && (drop.hasFiles() || drop.hasText);
}

void ListViewEvents::ListView_OLEDragDrop(int index, const ListDrop& drop)
{
    if (!IsListKind(ListKindOf(index)))
        return;
    if (drop.hasFiles()) {
        ops_.LoadItemsIntoListView_Start(states_.CurrentListKind());
        const auto add = [this](const QString& name, ListKind kind) {
            states_.ChooseList(kind);
            ops_.AddFileToList(name, kind, true);
        };
        for (const QString& name : drop.files) {
            const QFileInfo info(name);
            if (info.isDir()) {
                ops_.AddFolderFilesToFittingLists(name, true);
                continue;
            }
            if (IsImageFile(name)) {
                add(name, ListKind::Image);
            } else if (IsSnippetFile(name)) {
                add(name, ListKind::WebSnippet);
            } else if (IsShortcutFile(name)) {
                add(name, ListKind::Link);
            } else {
                // A name both tests accept goes into both lists.
                if (IsAudioFile(name))
                    add(name, ListKind::Audio);
                if (IsVideoFile(name))
                    add(name, ListKind::Video);
            }
        }
        ops_.LoadItemsIntoListView_Final(states_.CurrentListKind());
    } else if (drop.hasText) {
        // The page's selection is asked for once the drop has been
        // delivered: the wait for the page's answer lets the window answer,
        // and the list receiving the drop may go meanwhile.
        platform::threadhooks::afterInput(qApp, [this, alive = alive_] {
            if (!*alive)
                return;
            states_.ChooseList(ListKind::WebSnippet);
            display_.ShowCurrentList();
            ops_.LoadItemsIntoListView_Start(ListKind::WebSnippet);
            services_.Lists().CaptureSelectionAsSnippet();
            ops_.LoadItemsIntoListView_Final(ListKind::WebSnippet);
            w_.timerRequests.OpenCurrentListNext();
        });
        return;
    }
    // The list now current is brought forward by the next tick, after the
    // drag has ended.
    w_.timerRequests.OpenCurrentListNext();
}

void ListViewEvents::StartListDrag()
{
    // The drag runs an event loop of its own: never inside the page's call.
    QTimer::singleShot(0, [this, alive = alive_] {
        if (*alive)
            ListView_OLEStartDrag();
    });
}

void ListViewEvents::ListView_OLEStartDrag()
{
    ListView* list = display_.listView(states_.CurrentListKind());
    if (!display_.PaneBuilt() || !w_.sidePaneShown() || !list || !list->tree()->isVisible()
        || !runDrag)
        return;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), QByteArray());
    runDrag(*list, data);
}
