#pragma once

// The files pages ask to download. Each is handed to the download manager's
// single-file form, into the folder the download list's Download Setup
// names, under the name the page's answer gives (numbered when that name is
// taken, so nothing the user has is replaced). The download manager fetches
// the address alone: a file that only the page's cookies or login open
// fails there as it would for a link on the download list.

#include "core/mainsettings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class PageDownloads {
public:
    // At most this many hand-offs of pages run at once: a page cannot start
    // the download manager without end.
    static constexpr int kMostRunning = 8;

    // settings: the folders the Download Setup remembers.
    explicit PageDownloads(const MainSettings& settings);

    // Hands the file at address over; the line that tells the user what
    // became of it.
    QString Hand(const QString& address, const QString& suggestedName);

    // Starts a program detached: its process id, 0 when it did not start.
    std::function<qint64(const QString& program, const QStringList& arguments)> startProgram;

private:
    // The download list's folder: the one its Download Setup shows, else
    // the one it last named; "" when neither is an absolute path.
    QString folder() const;
    // The first path from target on ("name (2).ext", ...) that neither
    // exists nor is the target of a running hand-off; "" when none is free.
    QString freeTarget(const QString& target) const;

    const MainSettings& settings_;
    // The targets of the hand-offs started, with their process ids.
    QHash<QString, qint64> running_;
};
