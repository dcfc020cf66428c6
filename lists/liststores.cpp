#include "lists/liststores.h"

ListStores::ListStores(std::array<int32_t, 7>& itemCounts)
{
    for (const ListKind kind : kListKinds) {
        const std::size_t k = ListKindIndex(kind);
        auto rows = std::make_unique<platform::forms::ListRows>();
        // The lists take several rows at once from the start.
        rows->setMultiSelect(true);
        platform::forms::ListRows* r = rows.get();
        const auto follow = [r, &itemCounts, k] { itemCounts[k] = r->count(); };
        QObject::connect(r, &QAbstractItemModel::rowsInserted, r, follow);
        QObject::connect(r, &QAbstractItemModel::rowsRemoved, r, follow);
        QObject::connect(r, &QAbstractItemModel::modelReset, r, follow);
        itemCounts[k] = 0;
        rows_[k] = std::move(rows);
    }
}

ListStores::~ListStores() = default;

platform::forms::ListRows* ListStores::at(ListKind kind) const
{
    return IsListKind(kind) ? rows_[ListKindIndex(kind)].get() : nullptr;
}
