#pragma once

// The owner of the lists' state: the list the pane shows and, per list, one
// record (ListRecord) with its current item, its play state, the browsers
// of its viewer and of its last step, and its playlist file. Only this
// class changes them, each through a named intention; every change of the
// current list, a current item, a play state, a viewer browser or a step
// browser is announced once by a signal, and setting a value it already
// holds announces nothing. A list's item count is the number of its rows,
// never kept apart from them. Beside them, the record of the item the
// lists' adders are adding.

#include "contracts/listkind.h"

#include <QObject>
#include <QString>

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

// The state of one list.
struct ListRecord {
    int32_t currentItem = 0; // 1-based, 0 none
    ListPlayState playState = ListPlayState::NotPlaying;
    int16_t viewerBrowser = -1; // the tab browser that shows the list's viewer; -1 none
    // The browser whose load the list's last step started (snippet and link
    // lists), until that load completes; -1 none. Only that load arms the
    // list's timer.
    int16_t stepBrowser = -1;
    bool saveOffered = false;   // the playlist menu offers Save
    bool saveAsOffered = false; // the playlist menu offers Save As
    QString filePath;           // the playlist file last loaded or saved
};

class ListStates : public QObject {
    Q_OBJECT

public:
    // Every list starts with no current item, not playing, shown in no
    // browser, with no file; the pane shows no list until the window's Load
    // names one.
    explicit ListStates(const ListStores& rows);

    ListKind CurrentListKind() const;
    int32_t ListItemCount(ListKind kind) const;
    int32_t ListCurrentItem(ListKind kind) const;
    ListPlayState ListPlayStateOf(ListKind kind) const;
    int16_t ListViewerBrowser(ListKind kind) const;
    int16_t ListStepBrowser(ListKind kind) const;
    // The record of a list; for ListKind::None one that holds no list.
    const ListRecord& Record(ListKind kind) const;

    // The list the pane shows and the media row plays becomes kind.
    void ChooseList(ListKind kind);
    // The list's item that plays or shows becomes item (1-based, 0 none);
    // StepCurrentItem moves it by steps (1 the next, -1 the one before).
    void MakeCurrentItem(ListKind kind, int32_t item);
    void StepCurrentItem(ListKind kind, int32_t steps);
    void MarkPlaying(ListKind kind);
    void MarkStopped(ListKind kind);
    void MarkPlayerClosed(ListKind kind);
    // The list's viewer is shown in the tab browser given, or in none.
    void MarkViewerIn(ListKind kind, int16_t browserIndex);
    void MarkViewerGone(ListKind kind);
    // The list's last step started a load in the browser given; that load
    // completed.
    void MarkStepLoading(ListKind kind, int16_t browserIndex);
    void MarkStepLoaded(ListKind kind);

    // The list's rows changed since it was last loaded or saved: Save is
    // no longer offered, Save As is.
    void MarkRowsChanged(ListKind kind);
    // The list was emptied: no file, neither Save nor Save As.
    void MarkEmptied(ListKind kind);
    // The list was written to path: Save is offered for it.
    void MarkSavedTo(ListKind kind, const QString& path);
    // The list was loaded from path: Save and Save As are offered.
    void MarkLoadedFrom(ListKind kind, const QString& path);

    ListAdderRecord& AdderRecord() { return adderRecord_; }
    const ListAdderRecord& AdderRecord() const { return adderRecord_; }

Q_SIGNALS:
    void currentListChanged(ListKind kind);
    void currentItemChanged(ListKind kind, int32_t item);
    void playStateChanged(ListKind kind, ListPlayState state);
    void viewerBrowserChanged(ListKind kind, int16_t browserIndex);
    void stepBrowserChanged(ListKind kind, int16_t browserIndex);

private:
    // The record of a list to change; nullptr for no list.
    ListRecord* listRecord(ListKind kind);
    void setPlayState(ListKind kind, ListPlayState state);

    const ListStores& rows_;
    ListKind current_ = ListKind::None;
    // Indexed by ListKindIndex; element 0 holds no list and never changes.
    PerListKind<ListRecord> records_{};
    ListAdderRecord adderRecord_;
};
