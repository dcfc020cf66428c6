#pragma once

// Handing a list of the side pane to the download manager: the list's
// download folder set up first where an item has none, the list written to
// "<Data>/<name>.Z5P" of the user's Data folder, its name put first in the
// settings' list of handed
// lists, the download manager started on it, and its status page shown.

#include "contracts/listkind.h"
#include "downloads/polledwaits.h"

#include <QString>

#include <cstdint>
#include <functional>

struct MainSettings;
class ServiceSet;

namespace platform::forms {
class Form;
}

// A target folder a list item can be handed with: an absolute path.
bool IsHandableFolder(const QString& folder);

// Starts the download manager on the list: one argument, the name, ten "|"
// and "0" for a fresh run or "1" to go on; false, told, when it could not
// start.
bool StartDownloadManager(const QString& listName, bool resume);

// How a download set-up ended.
enum class SetupAnswer {
    Cancelled,          // the dialog, or the question whether to overwrite the items' folders
    ItemsWithoutFolder, // the folder went into the items that had none
    EveryItem,          // the folder went into every item
};

// What the hand-off takes of the window.
struct HandOffWindow {
    platform::forms::Form& owner; // the download set-up opens over it
    MainSettings& settings;       // the folders the set-up remembers, the lists' delays
};

class ListHandOff {
public:
    ListHandOff(HandOffWindow window, ServiceSet& services);

    // all: every item from startIndex (1-based) on; else the selected ones.
    void StartListDownload(ListKind kind, bool all, int32_t startIndex);
    // The options dialog for the list, then its folder into the items.
    SetupAnswer ShowDownloadSetup(ListKind kind);
    // Empties the list of that kind (not the one shown) without asking.
    void ClearListKind(ListKind kind);

    // How long the status tab waits for the download manager's frameset.
    int framesetWaitMs = 2000;

private:
    // Writes the list file under a name no other list has; its name, or
    // "" when it could not be written.
    QString writeListFile(const QString& name, const QByteArray& bytes);
    // A tab for the list's status page, which shows there once the
    // download manager has written its frameset (or a stand-in, after
    // framesetWaitMs).
    void openStatusTab(const QString& name);

    HandOffWindow w_;
    ServiceSet& services_;
    PolledWaits waits_;
};
