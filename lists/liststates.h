#pragma once

// The state of each of the six lists, one writer per field: the list the
// pane shows, and per list its current item, its play state and the
// browsers of its viewer and of its last step. A list's item count is the
// number of its rows, never kept apart from them. Beside them, the record
// of the item the lists' adders are adding.

#include "contracts/listkind.h"

#include <QString>

#include <array>
#include <cstdint>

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
    // Every list starts with no current item, not playing, shown in no
    // browser; the pane shows no list until the window's Load names one.
    explicit ListStates(const ListStores& rows);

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
    // Per list, indexed by ListKindIndex; element 0 holds no list.
    template <typename T>
    using PerList = std::array<T, 7>;

    const ListStores& rows_;
    ListKind current_ = ListKind::None;
    PerList<int32_t> currentItem_{};   // 1-based, 0 none
    PerList<ListPlayState> playState_{};
    PerList<int16_t> viewerBrowser_{};
    // The browser whose load the list's last step started (snippet and link
    // lists), until that load completes; -1 none. Only that load arms the
    // list's timer.
    PerList<int16_t> stepBrowser_{};
    ListAdderRecord adderRecord_;
};
