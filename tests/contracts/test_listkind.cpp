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
