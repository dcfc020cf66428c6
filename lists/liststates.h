#pragma once

// The state of each of the six lists, one writer per field: the list the
// pane shows, and per list its current item, its play state and the
// browsers of its viewer and of its last step. A list's item count is the
// number of its rows, never kept apart from them.

#include "contracts/listkind.h"

#include <cstdint>

struct ExplorerState;
class ListStores;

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

private:
    ExplorerState& w_;
    const ListStores& rows_;
};
