// The service set: what serves each interface, the fakes that record, and
// the end of the process when nothing serves what is reached.

#include "contracts/services.h"

#include "qtprinters.h"
#include "recordingservices.h"
#include "standins.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QStringList kAllSix = {"ITabsService",  "IMenusService",     "IListsService",
                             "IMediaService", "IDownloadsService", "IDialogsService"};

} // namespace

TEST(ServiceSet, AFakeServesEveryInterfaceWhileItLivesAndWhatWasSetOverItStays)
{
    ServiceSet set;
    EXPECT_EQ(set.Missing(), kAllSix);
    {
        RecordingServices first(set);
        EXPECT_TRUE(set.Missing().isEmpty());
        set.Media().StopAudio();
        set.Lists().ShowCurrentList();
        EXPECT_EQ(first.calls, (QStringList{"StopAudio", "ShowCurrentList"}));
        {
            // A second fake over the first; when it goes nothing serves.
            RecordingServices second(set);
            set.Tabs().GoToTab(2);
            EXPECT_EQ(second.calls, QStringList{"GoToTab(2)"});
        }
        EXPECT_EQ(set.Missing(), kAllSix);
    }
    // A subsystem set over a fake outlasts the fake.
    StandInDialogs dialogs;
    {
        RecordingServices fake(set);
        EXPECT_EQ(set.SetDialogs(&dialogs), static_cast<IDialogsService*>(&fake)) << "the setter returns what served";
    }
    EXPECT_EQ(&set.Dialogs(), static_cast<IDialogsService*>(&dialogs));
    EXPECT_EQ(set.Missing(), (QStringList{"ITabsService", "IMenusService", "IListsService", "IMediaService",
                                          "IDownloadsService"}));
}

// Reaching an interface nothing serves, or asking a set with holes to be
// complete, ends the process and names what is missing.
TEST(ServiceSetDeathTest, WhatNothingServesEndsTheProcessNamed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* missing;
        std::function<void(ServiceSet&)> reach;
    } cases[] = {
        {"ITabsService", [](ServiceSet& s) { s.SetTabs(nullptr); s.Tabs(); }},
        {"IMenusService", [](ServiceSet& s) { s.SetMenus(nullptr); s.Menus(); }},
        {"IListsService", [](ServiceSet& s) { s.SetLists(nullptr); s.Lists(); }},
        {"IMediaService", [](ServiceSet& s) { s.SetMedia(nullptr); s.Media(); }},
        {"IDownloadsService", [](ServiceSet& s) { s.SetDownloads(nullptr); s.Downloads(); }},
        {"IDialogsService", [](ServiceSet& s) { s.SetDialogs(nullptr); s.Dialogs(); }},
        {"IMenusService, IDialogsService",
         [](ServiceSet& s) {
             s.SetMenus(nullptr);
             s.SetDialogs(nullptr);
             s.RequireComplete();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        ServiceSet set;
        RecordingServices fakes(set);
        EXPECT_DEATH(c.reach(set), std::string("nothing serves ") + c.missing + ":");
    }
    ServiceSet set;
    RecordingServices fakes(set);
    set.RequireComplete();
}
