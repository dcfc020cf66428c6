// Stepping round the six lists, as the pane's arrows, the toolbar's list
// button and the next-list key do.

#include "contracts/listkind.h"

#include <gtest/gtest.h>

TEST(ListKinds, TheAdjacentListGoesRoundTheSixAndFromNoListToAnEnd)
{
    struct Case {
        ListKind from;
        bool forward;
        ListKind expected;
    };
    const Case cases[] = {
        {ListKind::Audio, true, ListKind::Video},
        {ListKind::Link, true, ListKind::DownloadFile},
        {ListKind::DownloadFile, true, ListKind::Audio},
        {ListKind::Video, false, ListKind::Audio},
        {ListKind::Audio, false, ListKind::DownloadFile},
        {ListKind::None, true, ListKind::Audio},
        {ListKind::None, false, ListKind::DownloadFile},
        {static_cast<ListKind>(9), true, ListKind::Audio},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjacentListKind(c.from, c.forward), c.expected)
            << ListKindNumber(c.from) << (c.forward ? " forward" : " back");
}

TEST(ListKinds, ANumberNamesAKindOnlyWhenAListHasIt)
{
    struct Case {
        int number;
        ListKind expected;
    };
    // 65537 is 1 once cut to the kinds' 16 bits: it names no list all the same.
    const Case cases[] = {
        {1, ListKind::Audio}, {3, ListKind::Image}, {6, ListKind::DownloadFile}, {0, ListKind::None},
        {7, ListKind::None},  {-1, ListKind::None}, {65537, ListKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListKindOf(c.number), c.expected) << c.number;
    for (const ListKind kind : kListKinds)
        EXPECT_TRUE(IsListKind(kind)) << ListKindNumber(kind);
    EXPECT_FALSE(IsListKind(ListKind::None));
    EXPECT_FALSE(IsListKind(static_cast<ListKind>(7)));
}
