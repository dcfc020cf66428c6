#pragma once

// The rows of the six lists, kept for the window's life: the pane's list
// views show them while they exist. Each list's item count follows its rows
// after every change.

#include "contracts/listkind.h"
#include "platform/win/listrows.h"

#include <array>
#include <cstdint>
#include <memory>

class ListStores {
public:
    // itemCounts[k] is kept equal to list k's row count.
    explicit ListStores(std::array<int32_t, 7>& itemCounts);
    ~ListStores();
    ListStores(const ListStores&) = delete;
    ListStores& operator=(const ListStores&) = delete;

    // The rows of a list; nullptr for ListKind::None.
    platform::forms::ListRows* at(ListKind kind) const;
    // The rows of a kind that must be a list.
    platform::forms::ListRows& operator[](ListKind kind) const { return *rows_.at(ListKindIndex(kind)); }
    // By the kind's number (1-6), as the tests and benches of other
    // folders still give it.
    platform::forms::ListRows& operator[](int kindNumber) const { return (*this)[ListKindOf(kindNumber)]; }

private:
    std::array<std::unique_ptr<platform::forms::ListRows>, 7> rows_;
};
