#include "lists/liststates.h"

#include "lists/liststores.h"
#include "mainwindow/explorerstate.h"

ListStates::ListStates(ExplorerState& window, const ListStores& rows) : w_(window), rows_(rows) {}

ListKind ListStates::CurrentListKind() const
{
    return ListKindOf(w_.CurrentListKind);
}

void ListStates::SetCurrentListKind(ListKind kind)
{
    w_.CurrentListKind = ListKindNumber(kind);
}

int32_t ListStates::ListItemCount(ListKind kind) const
{
    const platform::forms::ListRows* rows = rows_.at(kind);
    return rows ? rows->count() : 0;
}

int32_t ListStates::ListCurrentItem(ListKind kind) const
{
    return IsListKind(kind) ? w_.ListCurrentItem[ListKindIndex(kind)] : 0;
}

void ListStates::SetListCurrentItem(ListKind kind, int32_t item)
{
    if (IsListKind(kind))
        w_.ListCurrentItem[ListKindIndex(kind)] = item;
}

ListPlayState ListStates::ListPlayStateOf(ListKind kind) const
{
    return IsListKind(kind) ? static_cast<ListPlayState>(w_.ListPlayState[ListKindIndex(kind)])
                            : ListPlayState::PlayerClosed;
}

void ListStates::SetListPlayState(ListKind kind, ListPlayState state)
{
    if (IsListKind(kind))
        w_.ListPlayState[ListKindIndex(kind)] = static_cast<int16_t>(state);
}

int16_t ListStates::ListViewerBrowser(ListKind kind) const
{
    return IsListKind(kind) ? w_.ListViewerBrowser[ListKindIndex(kind)] : -1;
}

void ListStates::SetListViewerBrowser(ListKind kind, int16_t browserIndex)
{
    if (IsListKind(kind))
        w_.ListViewerBrowser[ListKindIndex(kind)] = browserIndex;
}

int16_t ListStates::ListStepBrowser(ListKind kind) const
{
    return IsListKind(kind) ? w_.ListStepBrowser[ListKindIndex(kind)] : -1;
}

void ListStates::SetListStepBrowser(ListKind kind, int16_t browserIndex)
{
    if (IsListKind(kind))
        w_.ListStepBrowser[ListKindIndex(kind)] = browserIndex;
}
