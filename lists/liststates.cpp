#include "lists/liststates.h"

#include "lists/liststores.h"

ListStates::ListStates(const ListStores& rows) : rows_(rows)
{
    currentItem_.fill(0);
    playState_.fill(ListPlayState::NotPlaying);
    viewerBrowser_.fill(-1);
    stepBrowser_.fill(-1);
}

ListKind ListStates::CurrentListKind() const
{
    return current_;
}

void ListStates::SetCurrentListKind(ListKind kind)
{
    current_ = kind;
}

int32_t ListStates::ListItemCount(ListKind kind) const
{
    const platform::forms::ListRows* rows = rows_.at(kind);
    return rows ? rows->count() : 0;
}

int32_t ListStates::ListCurrentItem(ListKind kind) const
{
    return IsListKind(kind) ? currentItem_[ListKindIndex(kind)] : 0;
}

void ListStates::SetListCurrentItem(ListKind kind, int32_t item)
{
    if (IsListKind(kind))
        currentItem_[ListKindIndex(kind)] = item;
}

ListPlayState ListStates::ListPlayStateOf(ListKind kind) const
{
    return IsListKind(kind) ? playState_[ListKindIndex(kind)] : ListPlayState::PlayerClosed;
}

void ListStates::SetListPlayState(ListKind kind, ListPlayState state)
{
    if (IsListKind(kind))
        playState_[ListKindIndex(kind)] = state;
}

int16_t ListStates::ListViewerBrowser(ListKind kind) const
{
    return IsListKind(kind) ? viewerBrowser_[ListKindIndex(kind)] : -1;
}

void ListStates::SetListViewerBrowser(ListKind kind, int16_t browserIndex)
{
    if (IsListKind(kind))
        viewerBrowser_[ListKindIndex(kind)] = browserIndex;
}

int16_t ListStates::ListStepBrowser(ListKind kind) const
{
    return IsListKind(kind) ? stepBrowser_[ListKindIndex(kind)] : -1;
}

void ListStates::SetListStepBrowser(ListKind kind, int16_t browserIndex)
{
    if (IsListKind(kind))
        stepBrowser_[ListKindIndex(kind)] = browserIndex;
}
