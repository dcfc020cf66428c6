#include "core/globals.h"
#include "mainwindow/explorerstate.h"
#include "mainwindow/frmexplorer.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/shortcuts.h"

#include <gtest/gtest.h>

TEST(ExplorerState, InitializeGivesTheStartingState)
{
    ExplorerState s;
    s.NavigationHeld.set(false);
    CloseRequested = -1;
    s.Initialize(1.0f);
    EXPECT_EQ(s.Layout.PaneCount(), 1);
    EXPECT_EQ(s.Layout.ViewMode(), 0);
    EXPECT_EQ(s.FixScrollTab, -1);
    EXPECT_EQ(CloseRequested, 0);
    EXPECT_TRUE(s.NavigationHeld);
    EXPECT_EQ(s.DisplayFlags[DisplayImageInfo], -1);
    EXPECT_EQ(s.DisplayFlags[DisplayInfoEnlarged], 0);
    EXPECT_EQ(SavedMasterVolume, -1);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(ListDownloadOptions[k], QStringLiteral("101000")) << k;
    }
}

TEST(ExplorerState, MinimumSizeGrowsWithTheScreenScale)
{
    const struct {
        float scale;
        int16_t width, height, title;
    } cases[] = {
        {1.0f, 9200, 6675, 2880},
        {1.25f, 11500, 8344, 3600},
        {1.5f, 13800, 10012, 4320}, // 10012.5 rounds to even
    };
    for (const auto& c : cases) {
        ExplorerState s;
        s.Initialize(c.scale);
        EXPECT_EQ(s.MinFormWidth, c.width) << c.scale;
        EXPECT_EQ(s.MinFormHeight, c.height) << c.scale;
        EXPECT_EQ(s.MinPaneWidth, c.title) << c.scale;
    }
}

TEST(ExplorerState, OnASmallWorkAreaTheMinimumSizeComesDownNoLowerThanTheSkinHolds)
{
    const struct {
        float scale;
        double areaWidth, areaHeight;
        int16_t width, height;
    } cases[] = {
        {1.0f, 19200, 15360, 9200, 6675}, // a large area: the least size as it is
        {1.0f, 9000, 6000, 9000, 6000},   // 600 x 400: the window fits it
        {1.0f, 9100.5, 6500, 9100, 6500}, // whole twips only, never past the area
        {1.0f, 9200, 4500, 9200, 6000},   // each side on its own
        {1.0f, 6000, 4500, 9000, 6000},   // 400 x 300: no lower than the skin holds
        {1.5f, 12000, 9000, 13500, 9000}, // that size grows with the scale
    };
    for (const auto& c : cases) {
        ExplorerState s;
        s.Initialize(c.scale);
        s.FitLeastSizeTo(c.areaWidth, c.areaHeight, c.scale);
        EXPECT_EQ(s.MinFormWidth, c.width) << c.scale << ' ' << c.areaWidth;
        EXPECT_EQ(s.MinFormHeight, c.height) << c.scale << ' ' << c.areaHeight;
    }
}

// The parts of the window that keep their own state start as Initialize
// leaves the rest: nothing hovered, no boss key, the single view.
TEST(ExplorerState, TheWindowsPartsStartWithNothingHoveredAndOnePane)
{
    ServiceSet services;
    frmExplorer window(services);
    EXPECT_EQ(window.Hover().HoverElementId(), -1);
    EXPECT_EQ(window.Input().BossKeyCode(), 0);
    EXPECT_EQ(window.Layout.PaneCount(), 1);
}
