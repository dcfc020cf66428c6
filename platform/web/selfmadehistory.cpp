#include "platform/web/selfmadehistory.h"

#include <QDateTime>
#include <QUrl>
#include <QWebEngineHistory>

namespace platform::browser {

QString SelfMadeHistory::keyOf(const QWebEngineHistoryItem& item)
{
    return item.url().toString(QUrl::FullyEncoded) + QLatin1Char('\n')
           + QString::number(item.lastVisited().toMSecsSinceEpoch());
}

void SelfMadeHistory::userActed(const QWebEngineHistory& history)
{
    const int shown = history.currentItemIndex();
    if (shown >= 0 && shown < history.count())
        acted_.insert(keyOf(history.itemAt(shown)));
}

void SelfMadeHistory::update(const QWebEngineHistory& history)
{
    const int shown = history.currentItemIndex();
    if (shown < 0 || shown >= history.count())
        return;
    const QString key = keyOf(history.itemAt(shown));
    if (key == current_)
        return;
    // The entries left since the last look start at the one shown then
    // (at the first entry when none was seen yet), when it lies below the
    // one shown now: a move back, a reload or a replaced entry finds none.
    int from = current_.isEmpty() ? 0 : -1;
    for (int before = shown - 1; from < 0 && before >= 0; --before)
        if (keyOf(history.itemAt(before)) == current_)
            from = before;
    if (!moving_ && from >= 0) {
        for (int i = from; i < shown; ++i) {
            const QString left = keyOf(history.itemAt(i));
            if (!acted_.contains(left))
                left_.insert(left);
        }
    }
    current_ = key;
    acted_ = acted_.contains(key) ? QSet<QString>{key} : QSet<QString>{};
    moving_ = false;
    prune(history);
}

int SelfMadeHistory::backIndex(const QWebEngineHistory& history) const
{
    for (int i = history.currentItemIndex() - 1; i >= 0; --i)
        if (!left_.contains(keyOf(history.itemAt(i))))
            return i;
    return -1;
}

void SelfMadeHistory::prune(const QWebEngineHistory& history)
{
    if (left_.size() <= 2 * history.count())
        return;
    QSet<QString> held;
    for (int i = 0; i < history.count(); ++i)
        held.insert(keyOf(history.itemAt(i)));
    left_.intersect(held);
}

} // namespace platform::browser
