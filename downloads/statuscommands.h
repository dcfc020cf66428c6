#pragma once

// The buttons of a download list's status page and the media menu's Clear
// Status. A command acts on the list of the page that sent it: pause asks
// the download manager to stop, resume starts it again on the list, modify
// loads the list back into the side pane, stop ends the list for good and
// close only closes its tab. Clear Status stops and removes every list.
// A page may show a state the list has left a moment ago: each command
// looks at the list's run first, and one that no longer fits is told or
// asked about in the words that fit.

#include "downloads/listremoval.h"
#include "downloads/polledwaits.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>

class ListHandOff;
class ServiceSet;

class StatusCommands {
public:
    // showSidePane brings the lists pane out for a list loaded back.
    StatusCommands(ServiceSet& services, ListHandOff& handOff, std::function<void()> showSidePane);

    // An "EVENT:Z5_DLSTAT_..." address from the page pageUrl of the tab
    // browser browserIndex.
    void HandleDownloadStatusEvent(const QString& url, int16_t browserIndex, const QString& pageUrl);
    void ClearDownloadStatusList();
    // The download manager answered the list's pause.
    void ListPauseAcknowledged(const QString& name) { pendingPauses_.erase(name); }
    // True while the list's pause waits for its answer.
    bool PauseAsked(const QString& name) const { return pendingPauses_.count(name) != 0; }

    // The list whose status frameset the page is: "" unless the page is
    // "<Data>/<name>.HTM" of the user's Data folder with a safe list name.
    static QString StatusPageListName(const QString& pageUrl);

    // How long a stop waits for the download manager to let go of a list,
    // and how long a pause keeps a resume away without an answer.
    int stopWaitMs = 5000;
    int pauseHoldMs = 5000;
    // How long a started run may take to hold its list, a second resume
    // being refused meanwhile.
    int startHoldMs = 5000;

    // The stopped lists whose runs have not ended yet.
    ListRemoval& removal() { return removal_; }

private:
    void pause(const QString& name);
    void resume(const QString& name);
    void modify(const QString& name);
    void stop(const QString& name, int16_t browserIndex);
    void closeTab(int16_t browserIndex);
    // Asks the download manager of each list to stop.
    void requestStop(const QStringList& names);
    // then() once no download manager holds any of the lists, or after
    // stopWaitMs with some still held.
    void afterRuns(const QStringList& names, std::function<void()> then);
    // Clear Status once the runs were asked to stop: every name goes from
    // the settings and every list's files from Data, those still run once
    // their runs have ended.
    void clearStoppedLists(const QStringList& names);
    // True when the list's pause is still pending (its answer not seen).
    bool pausePending(const QString& name);
    // True while a run this window started may not hold its list yet.
    bool starting(const QString& name);
    // True while a run holds the list or is starting.
    bool running(const QString& name);

    ServiceSet& services_;
    ListHandOff& handOff_;
    std::function<void()> showSidePane_;
    // Lists whose run was started, each until it should hold its list.
    std::map<QString, QDeadlineTimer> starting_;
    // Lists whose pause was asked for, each until the download manager's
    // answer is seen or its time is up.
    std::map<QString, QDeadlineTimer> pendingPauses_;
    ListRemoval removal_;
    PolledWaits waits_;
};
