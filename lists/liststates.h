#pragma once

// The state of each of the six lists, one writer per field: the list the
// pane shows, and per list its current item, its play state and the
// browsers of its viewer and of its last step. A list's item count is the
// number of its rows, never kept apart from them. Beside them, the record
// of the item the lists' adders are adding.

#include "contracts/listkind.h"

#include <QString>

#include <cstdint>

struct ExplorerState;
class ListStores;

// The item a list adder is adding, or the link the link list opens. Each
// adder fills what it uses; the link collection reads the referring page
// its documents set.
struct ListAdderRecord {
    QString name;     // the item's name
    QString address;  // its path or full address
    QString referrer; // the page whose links are being collected
    QString prefix;   // the folder, or the address prefix the name follows
};

class ListStates {
public:
    ListStates(ExplorerState& window, const ListStores& rows);

    ListKind CurrentListKind() const;
    void SetCurrentListKind(ListKind kind);
    int32_t ListItemCount(ListKind kind) const;
    int32_t ListCurrentItem(ListKind kind) const;
    void SetListCurrentItem(ListKind kind, int32_t item);
    ListPlayState ListPlayStateOf(ListKind kind) const;
    void SetListPlayState(ListKind kind, ListPlayState state);
    int16_t ListViewerBrowser(ListKind kind) const;
    void SetListViewerBrowser(ListKind kind, int16_t browserIndex);
    int16_t ListStepBrowser(ListKind kind) const;
    void SetListStepBrowser(ListKind kind, int16_t browserIndex);

    ListAdderRecord& AdderRecord() { return adderRecord_; }
    const ListAdderRecord& AdderRecord() const { return adderRecord_; }

private:
    ExplorerState& w_;
    const ListStores& rows_;
    ListAdderRecord adderRecord_;
};
