#pragma once

// The six lists of the lists pane, by the number each is known by in the
// settings ("LASTPLAYLIST"), in playlist files and in the pane's control
// indexes, and the state of a list's player.

#include "core/listslots.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class ListKind : int16_t {
    None = 0,
    Audio = 1,
    Video = 2,
    Image = 3,
    WebSnippet = 4,
    Link = 5,
    DownloadFile = 6,
};

// The six lists in their order.
inline constexpr std::array kListKinds{ListKind::Audio,      ListKind::Video, ListKind::Image,
                                       ListKind::WebSnippet, ListKind::Link,  ListKind::DownloadFile};
static_assert(kListKinds.size() == kListCount, "core's count of the lists (core/listslots.h) follows the kinds");

// The number of a kind, as settings, files and control indexes keep it.
constexpr int16_t ListKindNumber(ListKind kind)
{
    return static_cast<int16_t>(kind);
}

// The index of a kind in a per-kind array (element 0 holds no list).
constexpr std::size_t ListKindIndex(ListKind kind)
{
    return static_cast<std::size_t>(kind);
}

// The kinds are numbered 1, 2, ... in their order, so that their numbers
// index the per-kind arrays and step round the lists.
static_assert(
    [] {
        for (std::size_t at = 0; at < kListKinds.size(); ++at)
            if (ListKindIndex(kListKinds[at]) != at + 1)
                return false;
        return true;
    }(),
    "the kinds are numbered from 1 in their order");

constexpr bool IsListKind(ListKind kind)
{
    for (const ListKind k : kListKinds)
        if (k == kind)
            return true;
    return false;
}

// The kind a stored or computed number names; None for a number no kind has.
constexpr ListKind ListKindOf(int number)
{
    for (const ListKind k : kListKinds)
        if (ListKindNumber(k) == number)
            return k;
    return ListKind::None;
}

// One value per list kind, indexed by ListKindIndex; element 0 holds no
// list. Its size follows the kinds, so a new kind needs no other count.
template <typename T>
using PerListKind = std::array<T, kListKinds.size() + 1>;

// The list after (forward) or before the one given in the lists' order,
// round from the last to the first; from no list, the first or the last.
constexpr ListKind AdjacentListKind(ListKind kind, bool forward)
{
    if (!IsListKind(kind))
        return forward ? kListKinds.front() : kListKinds.back();
    const std::size_t at = ListKindIndex(kind) - 1;
    if (forward)
        return at + 1 == kListKinds.size() ? kListKinds.front() : kListKinds[at + 1];
    return at == 0 ? kListKinds.back() : kListKinds[at - 1];
}

// The lists a media player plays (audio and video).
constexpr bool IsPlayerList(ListKind kind)
{
    return kind == ListKind::Audio || kind == ListKind::Video;
}

// The state of a list's playing. For the audio and video lists it follows
// the list's player; the image, snippet and link lists step on a timer.
enum class ListPlayState : int16_t {
    PlayerClosed = 0,
    NotPlaying = 1,
    Playing = 2,
};
