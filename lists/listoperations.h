#pragma once

// The rows of the six lists and their per-kind state: the bracket around
// every bulk fill, the adders for single files, whole folders, hand-typed
// entries and the current page, the duplicate search, and clearing,
// selecting, removing, swapping and moving rows.

#include "contracts/listkind.h"
#include "core/busyflag.h"
#include "contracts/timerstage.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ButtonLatch;
class ListPaneDisplay;
class ListStates;
class ListStores;
class ServiceSet;

// The pieces of the main window a bulk fill and the row commands use: the
// side pane shown with the page area made room for, the window's updates
// held (true) and let go, and the timer's requests, by the window's
// names; and the latch of a held button.
struct ListOperationsWindow {
    std::function<void()> showSidePane;
    std::function<void(bool lock)> LockControl;
    ITimerRequests& timerRequests;
    ButtonLatch& latch;
};

class ListOperations {
public:
    ListOperations(const ListOperationsWindow& window, ServiceSet& services, ListStores& stores, ListStates& states,
                   ListPaneDisplay& display);

    void LoadItemsIntoListView_Start(ListKind kind);
    void LoadItemsIntoListView_Final(ListKind kind);
    void AddFileToList(const QString& path, ListKind kind, bool skipTypeCheck);
    // The folder's files that fit the list.
    void AddFolderFiles(const QString& folder, bool withSubfolders, ListKind kind);
    // Each file of the folder goes to the list its type fits, and the lists
    // filled are refreshed, the highest of them ending as the current list.
    void AddFolderFilesToFittingLists(const QString& folder, bool withSubfolders);
    void AddItemManually(ListKind kind);
    void AddPageAddress();
    void ClearCurrentList(bool ask);
    void SelectAllListItems();
    void RemoveSelectedItems();
    // Every selected row one place up (or down); true when one moved.
    bool MoveSelectedItems(bool up);

    // The row a file makes in the list (name and path, the list's target
    // folder when it is not offline) appended to it.
    void AppendRow(ListKind kind, const QString& text, const QString& address);

private:
    // True when the file name fits the list (the download list takes none).
    static bool fitsKind(const QString& name, ListKind kind);
    // kind nullopt: each file to the list it fits.
    void addFolderFiles(const QString& folder, bool withSubfolders, std::optional<ListKind> kind);
    // After the rows were cleared or removed: no mouse button counts as held.
    void releaseButton();

    ListOperationsWindow w_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListPaneDisplay& display_;
    // A move runs (a press that repeats must not start a second one).
    BusyFlag movingItems_;
};
