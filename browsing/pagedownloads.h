#pragma once

// The files pages ask to download. Each is handed to the download manager's
// single-file form, into the folder the download list's Download Setup
// names, under the name the page's answer gives (numbered when that name is
// taken, so nothing the user has is replaced); while no folder is chosen,
// the user is asked where to save it, starting in the user's download
// folder. The download manager fetches the address alone: a file that only
// the page's cookies or login open fails there as it would for a link on
// the download list, and the end of each hand-off is told with its reason.

#include "core/mainsettings.h"
#include "core/singlefiledownload.h"

#include <QString>

#include <functional>

class PageDownloads {
public:
    // At most this many hand-offs of pages run at once: a page cannot start
    // the download manager without end.
    static constexpr int kMostRunning = 8;

    // settings: the folders the Download Setup remembers.
    explicit PageDownloads(const MainSettings& settings);

    // Hands the file at address over; the line that tells the user what
    // became of it, "" when the user chose not to save it. It may ask the
    // user (a modal picker): never called from inside an engine's call.
    QString Hand(const QString& address, const QString& suggestedName);

    // Asks where to save the file name, starting in folder: the path
    // chosen, "" for Cancel.
    std::function<QString(const QString& folder, const QString& name)> askTarget;
    // Told the line of each hand-off's end, from the event loop.
    std::function<void(const QString& line)> told;
    // The hand-offs running.
    SingleFileRuns& runs() { return runs_; }

private:
    // The download list's folder: the one its Download Setup shows, else
    // the one it last named; "" when neither is an absolute path.
    QString folder() const;
    // The first path from target on ("name (2).ext", ...) that neither
    // exists nor is the target of a running hand-off; "" when none is free.
    QString freeTarget(const QString& target) const;

    const MainSettings& settings_;
    SingleFileRuns runs_;
};
