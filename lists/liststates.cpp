#include "lists/liststates.h"

#include "lists/liststores.h"

namespace {

// Puts value into a list's field; false when the kind is no list or the
// field held it already, so that nothing is announced.
template <typename T>
bool replace(PerListKind<ListRecord>& records, ListKind kind, T ListRecord::*field, T value)
{
    if (!IsListKind(kind))
        return false;
    T& held = records[ListKindIndex(kind)].*field;
    if (held == value)
        return false;
    held = value;
    return true;
}

} // namespace

ListStates::ListStates(const ListStores& rows) : rows_(rows)
{
    records_[ListKindIndex(ListKind::None)].playState = ListPlayState::PlayerClosed;
}

ListKind ListStates::CurrentListKind() const
{
    return current_;
}

int32_t ListStates::ListItemCount(ListKind kind) const
{
    const platform::forms::ListRows* rows = rows_.at(kind);
    return rows ? rows->count() : 0;
}

const ListRecord& ListStates::Record(ListKind kind) const
{
    return records_[IsListKind(kind) ? ListKindIndex(kind) : ListKindIndex(ListKind::None)];
}

int32_t ListStates::ListCurrentItem(ListKind kind) const
{
    return Record(kind).currentItem;
}

ListPlayState ListStates::ListPlayStateOf(ListKind kind) const
{
    return Record(kind).playState;
}

int16_t ListStates::ListViewerBrowser(ListKind kind) const
{
    return Record(kind).viewerBrowser;
}

int16_t ListStates::ListStepBrowser(ListKind kind) const
{
    return Record(kind).stepBrowser;
}

void ListStates::ChooseList(ListKind kind)
{
    if (kind == current_)
        return;
    current_ = kind;
    Q_EMIT currentListChanged(kind);
}

void ListStates::MakeCurrentItem(ListKind kind, int32_t item)
{
    if (replace(records_, kind, &ListRecord::currentItem, item))
        Q_EMIT currentItemChanged(kind, item);
}

void ListStates::StepCurrentItem(ListKind kind, int32_t steps)
{
    MakeCurrentItem(kind, ListCurrentItem(kind) + steps);
}

void ListStates::setPlayState(ListKind kind, ListPlayState state)
{
    if (replace(records_, kind, &ListRecord::playState, state))
        Q_EMIT playStateChanged(kind, state);
}

void ListStates::MarkPlaying(ListKind kind)
{
    setPlayState(kind, ListPlayState::Playing);
}

void ListStates::MarkStopped(ListKind kind)
{
    setPlayState(kind, ListPlayState::NotPlaying);
}

void ListStates::MarkPlayerClosed(ListKind kind)
{
    setPlayState(kind, ListPlayState::PlayerClosed);
}

void ListStates::MarkViewerIn(ListKind kind, int16_t browserIndex)
{
    if (replace(records_, kind, &ListRecord::viewerBrowser, browserIndex))
        Q_EMIT viewerBrowserChanged(kind, browserIndex);
}

void ListStates::MarkViewerGone(ListKind kind)
{
    MarkViewerIn(kind, -1);
}

void ListStates::MarkStepLoading(ListKind kind, int16_t browserIndex)
{
    if (replace(records_, kind, &ListRecord::stepBrowser, browserIndex))
        Q_EMIT stepBrowserChanged(kind, browserIndex);
}

void ListStates::MarkStepLoaded(ListKind kind)
{
    MarkStepLoading(kind, -1);
}

ListRecord* ListStates::listRecord(ListKind kind)
{
    return IsListKind(kind) ? &records_[ListKindIndex(kind)] : nullptr;
}

void ListStates::MarkRowsChanged(ListKind kind)
{
    if (ListRecord* r = listRecord(kind)) {
        r->saveOffered = false;
        r->saveAsOffered = true;
    }
}

void ListStates::MarkEmptied(ListKind kind)
{
    if (ListRecord* r = listRecord(kind)) {
        r->filePath.clear();
        r->saveOffered = r->saveAsOffered = false;
    }
}

void ListStates::MarkSavedTo(ListKind kind, const QString& path)
{
    if (ListRecord* r = listRecord(kind)) {
        r->filePath = path;
        r->saveOffered = true;
    }
}

void ListStates::MarkLoadedFrom(ListKind kind, const QString& path)
{
    if (ListRecord* r = listRecord(kind)) {
        r->filePath = path;
        r->saveOffered = r->saveAsOffered = true;
    }
}
