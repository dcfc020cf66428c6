#pragma once

// The count of the lists pane's lists, for the values core keeps per list.
// The lists' kinds are named above core (contracts/listkind.h), which checks
// this count against them, so a new kind cannot leave these arrays short.

#include <array>
#include <cstddef>

inline constexpr std::size_t kListCount = 6;

// One value per list, indexed by the list's number 1 to kListCount
// (ListKindIndex); element 0 holds no list.
template <typename T>
using ListSlots = std::array<T, kListCount + 1>;
