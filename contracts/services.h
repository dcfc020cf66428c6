#pragma once

// The subsystems of one browser window, each reached through its interface.
// The program's start builds the subsystems and sets them here; a test sets
// recording fakes, or do-nothing stand-ins of its own. The set never owns
// what it is given. A subsystem reached while nothing serves it is a fault
// of the building: the process ends there, naming the interface on
// standard error.

#include "contracts/dialogs.h"
#include "contracts/downloads.h"
#include "contracts/lists.h"
#include "contracts/media.h"
#include "contracts/menus.h"
#include "contracts/tabs.h"

#include <QStringList>

class ServiceSet {
public:
    ServiceSet() = default;
    ServiceSet(const ServiceSet&) = delete;
    ServiceSet& operator=(const ServiceSet&) = delete;

    ITabsService& Tabs() const;
    IMenusService& Menus() const;
    IListsService& Lists() const;
    IMediaService& Media() const;
    IDownloadsService& Downloads() const;
    IDialogsService& Dialogs() const;

    // Each returns what served before (nullptr for nothing).
    ITabsService* SetTabs(ITabsService* impl);
    IMenusService* SetMenus(IMenusService* impl);
    IListsService* SetLists(IListsService* impl);
    IMediaService* SetMedia(IMediaService* impl);
    IDownloadsService* SetDownloads(IDownloadsService* impl);
    IDialogsService* SetDialogs(IDialogsService* impl);

    // Sets before through setter where mine serves now; what another has
    // set over mine since stays.
    template <typename I>
    void PutBack(I* (ServiceSet::*setter)(I*), I* mine, I* before)
    {
        I* now = (this->*setter)(before);
        if (now != mine)
            (this->*setter)(now);
    }

    // The interfaces nothing serves, in the order of the accessors above
    // ("IMenusService").
    QStringList Missing() const;
    // Ends the process, naming every missing interface on standard error,
    // unless the set is complete. The program's start calls it once its
    // subsystems are built, so that a hole shows before the window does.
    void RequireComplete() const;

private:
    ITabsService* tabs_ = nullptr;
    IMenusService* menus_ = nullptr;
    IListsService* lists_ = nullptr;
    IMediaService* media_ = nullptr;
    IDownloadsService* downloads_ = nullptr;
    IDialogsService* dialogs_ = nullptr;
};
