#pragma once

// The history entries a page left by itself. A page that adds entries with
// no action of the user's (history.pushState, or sending itself elsewhere
// by script) makes each entry it leaves that way one that Back passes over,
// as the engine's own Back does; the engine still reports that it can go
// back when every earlier entry is such an entry, and its Back then does
// nothing. This record answers, from what it saw, where a Back goes, so
// that the Back button and a click on it agree.
//
// An entry is known by its address and the time it was last shown, which
// the engine renews whenever the entry is shown again: an entry that is
// shown again is one the user reached, and no longer counts as left.

#include <QSet>
#include <QString>

class QWebEngineHistory;
class QWebEngineHistoryItem;

namespace platform::browser {

class SelfMadeHistory {
public:
    // The user acted on the entry shown: pressed a mouse button or a key in
    // the page, or the program sent the page to another address.
    void userActed(const QWebEngineHistory& history);
    // The program moves through the history: the next entry shown was not
    // added by the page.
    void historyMove() { moving_ = true; }
    // Looks at the history after it may have changed: the entries from the
    // one shown before up to the one shown now were left, and those nobody
    // acted on were left by the page.
    void update(const QWebEngineHistory& history);
    // The index of the entry a Back goes to, or -1 when there is none.
    int backIndex(const QWebEngineHistory& history) const;

private:
    static QString keyOf(const QWebEngineHistoryItem& item);
    // Drops the keys of entries the history no longer holds.
    void prune(const QWebEngineHistory& history);

    QSet<QString> left_;
    // The entries acted on since the history was last looked at.
    QSet<QString> acted_;
    QString current_;
    bool moving_ = false;
};

} // namespace platform::browser
