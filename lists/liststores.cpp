#include "lists/liststores.h"

ListStores::ListStores()
{
    for (const ListKind kind : kListKinds) {
        const std::size_t k = ListKindIndex(kind);
        auto rows = std::make_unique<platform::forms::ListRows>();
        // The lists take several rows at once from the start.
        rows->setMultiSelect(true);
        rows_[k] = std::move(rows);
    }
}

ListStores::~ListStores() = default;

platform::forms::ListRows* ListStores::at(ListKind kind) const
{
    return IsListKind(kind) ? rows_[ListKindIndex(kind)].get() : nullptr;
}
