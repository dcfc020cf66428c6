#pragma once

// The rows of the six lists, kept for the window's life: the pane's list
// views show them while they exist. A list's item count is its rows' count.

#include "contracts/listkind.h"
#include "platform/win/listrows.h"

#include <array>
#include <cstdint>
#include <memory>

class ListStores {
public:
    ListStores();
    ~ListStores();
    ListStores(const ListStores&) = delete;
    ListStores& operator=(const ListStores&) = delete;

    // The rows of a list; nullptr for ListKind::None.
    platform::forms::ListRows* at(ListKind kind) const;
    // The rows of a kind that must be a list.
    platform::forms::ListRows& operator[](ListKind kind) const { return *rows_.at(ListKindIndex(kind)); }

private:
    PerListKind<std::unique_ptr<platform::forms::ListRows>> rows_;
};
