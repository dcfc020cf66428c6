// The browser program as its start assembles it.

#include "app/browserprogram.h"
#include "browsing/explorertabs.h"
#include "mainwindow/frmexplorer.h"
#include "menus/menusservice.h"
#include "platform/web/browser.h"

#include "recordingservices.h"

#include <gtest/gtest.h>

namespace {

const bool schemeRegistered = (platform::browser::prepareBeforeApplication(), true);

} // namespace

// The program serves every interface while it lives, and the set is empty
// again when it goes.
TEST(Program, ServesEveryInterfaceWhileItLives)
{
    ASSERT_TRUE(schemeRegistered);
    ServiceSet services;
    {
        BrowserProgram program(services);
        EXPECT_TRUE(services.Missing().isEmpty());
        EXPECT_EQ(&services.Tabs(), static_cast<ITabsService*>(program.tabs()));
        EXPECT_EQ(&services.Menus(), static_cast<IMenusService*>(program.menus()));
    }
    EXPECT_EQ(services.Missing().size(), 6) << "the program lets its subsystems go with it";
}

// A part neither built nor set before stops the start, named.
TEST(ProgramDeathTest, AMissingPartStopsTheStartNamed)
{
    ASSERT_TRUE(schemeRegistered);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServiceSet services;
    EXPECT_DEATH({ BrowserProgram program(services, BrowserProgram::Parts{true, false}); }, "nothing serves IMenusService:");
}

// Fakes set before the program keep serving what it does not build, and
// serve again as it goes.
TEST(Program, BuildsOnlyThePartsAskedForOverWhatWasSetBefore)
{
    ASSERT_TRUE(schemeRegistered);
    ServiceSet services;
    RecordingServices fakes(services);
    {
        BrowserProgram program(services, BrowserProgram::Parts{true, false});
        EXPECT_EQ(program.menus(), nullptr);
        EXPECT_EQ(&services.Menus(), static_cast<IMenusService*>(&fakes));
        EXPECT_EQ(&services.Tabs(), static_cast<ITabsService*>(program.tabs()));
    }
    EXPECT_EQ(&services.Media(), static_cast<IMediaService*>(&fakes));
    EXPECT_EQ(&services.Menus(), static_cast<IMenusService*>(&fakes));
}
