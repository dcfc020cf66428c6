#pragma once

// What the list controls do under the user's hands. On the six lists: a
// click makes the row the list's current item, a double click plays, shows
// or downloads it, a right click opens the list edit menu, and files,
// folders or a page's text dropped on a list go to the lists that fit them.
// On the address drop-down: the row under the pointer is highlighted.

#include "contracts/listkind.h"
#include "contracts/timerstage.h"
#include "platform/win/controlarray.h"

#include <cstdint>
#include <functional>
#include <memory>

class QMimeData;

class ButtonLatch;
class HoverTracking;
class ListOperations;
class ListPaneDisplay;
class ListStates;
class ListStores;
class ServiceSet;

namespace platform::forms {
class ListView;
struct ListDrop;
} // namespace platform::forms

// The pieces of the main window the lists' events use: the window's list
// views (ListView, 0 the address drop-down) and the timer's requests, by
// the window's names; the hovered element, the latch of a held button, and
// whether the side pane shows.
struct ListViewEventsWindow {
    platform::forms::ControlArray<platform::forms::ListView>& ListView;
    ITimerRequests& timerRequests;
    HoverTracking& hover;
    ButtonLatch& latch;
    std::function<bool()> sidePaneShown;
};

class ListViewEvents {
public:
    ListViewEvents(const ListViewEventsWindow& window, ServiceSet& services, ListStores& stores, ListStates& states,
                   ListOperations& operations, ListPaneDisplay& display);
    ~ListViewEvents();
    ListViewEvents(const ListViewEvents&) = delete;
    ListViewEvents& operator=(const ListViewEvents&) = delete;

    // A list of the pane was made: its events come here.
    void Attach(ListKind kind, platform::forms::ListView& list);

    // index: the ListView control, 0 the drop-down, 1-6 the lists by their
    // kind's number. row 1-based; x, y in twips within the control.
    void ListView_ItemClick(int index, int row);
    void ListView_DblClick(int index);
    void ListView_MouseDown(int index, int button, double x, double y);
    void ListView_MouseMove(int index, double x, double y);
    // True when the list takes the drag (copying).
    bool ListView_OLEDragOver(int index, const platform::forms::ListDrop& drop);
    void ListView_OLEDragDrop(int index, const platform::forms::ListDrop& drop);

    // A drag of the page's selection began (the page's own drag was
    // cancelled): a drag out of the current list carries it, announced as
    // text without data, so that a drop on a list captures the selection.
    // It starts once the page's callback has returned, and only while the
    // pane shows its lists.
    void StartListDrag();
    void ListView_OLEStartDrag();
    // Runs the drag (copying only) from the list, owning data; a test may
    // stand in.
    std::function<void(platform::forms::ListView& list, QMimeData* data)> runDrag;

private:
    ListViewEventsWindow w_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListOperations& ops_;
    ListPaneDisplay& display_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
