#include "browsing/tabwatchers.h"

#include "core/downloadlists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// How many of the newest tabs a burst is looked for in.
constexpr int kBurstRange = 5;
// Ticks without a new tab after which a burst counts as settled, popups
// still without an address or not.
constexpr int kBurstSettleLooks = 20;

// How long one look at the frames a status page shows may go unanswered
// before the next is taken.
constexpr int kLookBoundMs = 2000;
// The wait for a frame asked again for the same file doubles up to 16 times
// the first.
constexpr int kMaxDoublings = 4;

// The addresses the three frames of the page show, as a JSON array: null
// for a frame the page has not made, "" for one whose document cannot be
// read (an error page a cut-off load left in it).
const char kShownFramesScript[] =
    "(function(){var out=[];for(var k=1;k<=3;k++){var h=null;var e=document.getElementById('F'+k);"
    "if(e){h='';try{if(e.contentWindow)h=String(e.contentWindow.location.href);}catch(x){}}out.push(h);}"
    "return JSON.stringify(out);})()";

// The query a frame is reloaded with: the stamp of the file it loads, so
// that its address tells which writing of the file it shows.
QString stampQuery(const QString& stamp)
{
    return QStringLiteral("z5=") + QString(stamp).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString jsString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

TabWatchers::TabWatchers(ExplorerState& state, TabBrowsing& tabs, const ServiceSet& services)
    : st_(state), tabs_(tabs), services_(services)
{
}

IBrowser* TabWatchers::currentBrowser() const
{
    if (tabs_.model().CurrentTab() < 0 || tabs_.model().CurrentTab() >= tabs_.model().TabBrowserMap().size())
        return nullptr;
    return tabs_.WBMAIN(tabs_.model().TabBrowserMap()[tabs_.model().CurrentTab()]);
}

void TabWatchers::CloseDuplicatePopupTabs()
{
    if (tabs_.model().PopupBurstFlag() == 0) {
        burstLooks_ = 0;
        return;
    }
    const int count = std::min<int>(tabs_.model().TabCount(), tabs_.model().TabBrowserMap().size());
    const int first = count > kBurstRange ? count - kBurstRange : 0;
    const int last = count - 1;
    auto urlOf = [&](int tab) -> QString {
        IBrowser* b = tabs_.WBMAIN(tabs_.model().TabBrowserMap()[tab]);
        return b ? b->locationURL() : QString();
    };
    auto role = [&](int tab) { return tabs_.PopupRoleOf(tabs_.model().TabBrowserMap()[tab]); };
    // The popups of a burst get their addresses a moment after their tabs:
    // the burst is looked at again on later ticks until each popup has one,
    // or until the burst has settled (no new tab for a while).
    bool waiting = false;
    for (int i = first; i <= last; ++i)
        waiting = waiting || (role(i) == PopupRole::OpenedAsPopup && urlOf(i).isEmpty());
    if (count != burstTabCount_) {
        burstTabCount_ = count;
        burstLooks_ = 0;
    }
    if (waiting && ++burstLooks_ < kBurstSettleLooks)
        return;
    burstLooks_ = 0;
    tabs_.model().SetPopupBurstFlag(0);
    for (int i = first; i <= last; ++i) {
        if (role(i) != PopupRole::OpenedAsPopup)
            continue;
        const QString url = urlOf(i);
        if (url.isEmpty())
            continue;
        for (int j = i + 1; j <= last; ++j) {
            if (urlOf(j) != url)
                continue;
            // Only a popup is ever marked: the user's own tab stays even
            // when it shows the same address.
            if (j == tabs_.model().CurrentTab() || role(j) != PopupRole::OpenedAsPopup)
                tabs_.SetPopupRole(tabs_.model().TabBrowserMap()[i], PopupRole::Duplicate);
            else
                tabs_.SetPopupRole(tabs_.model().TabBrowserMap()[j], PopupRole::Duplicate);
        }
    }
    // Marked tabs are found by their browsers, which keep their numbers
    // while the tab numbers move down.
    QVector<int16_t> marked;
    for (int t = first; t <= last; ++t)
        if (role(t) == PopupRole::Duplicate)
            marked << tabs_.model().TabBrowserMap()[t];
    for (const int16_t browser : marked) {
        const int tab = tabs_.TabOfBrowser(browser);
        if (tab >= 0)
            tabs_.CloseTab(tab, false);
    }
}

QString TabWatchers::FileStamp(const QString& localPath)
{
    std::error_code error;
    const std::filesystem::path path(localPath.toStdString());
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    return QStringLiteral("%1/%2").arg(static_cast<qlonglong>(time.time_since_epoch().count())).arg(size);
}

QString TabWatchers::statusPageOf(IBrowser& b)
{
    // A page of the Data folder, compared as a local path so that a folder
    // name with a blank or a non-ASCII letter is found too.
    const QUrl url(b.locationURL());
    if (!url.isLocalFile())
        return {};
    const QString page = QDir::cleanPath(url.toLocalFile());
    const QString data = QDir::cleanPath(DownloadDataFolder());
    if (!page.startsWith(data + QLatin1Char('/'), Qt::CaseInsensitive) || page.size() <= 4)
        return {};
    return page;
}

void TabWatchers::RefreshDownloadStatusFrames()
{
    IBrowser* b = currentBrowser();
    if (!b)
        return;
    const QString page = statusPageOf(*b);
    if (page.isEmpty())
        return;
    const QString base = page.left(page.size() - 4);
    const QString ack = base + QStringLiteral(".Z5C2");
    // The download manager acknowledged a pause: the list may be resumed.
    if (QFile::exists(ack) && QFile::remove(ack))
        services_.Downloads().ListPauseAcknowledged(QFileInfo(base).fileName());
    std::array<QString, 4> path;
    std::array<QString, 4> stamp;
    for (int k = 1; k <= 3; ++k) {
        path[k] = base + QStringLiteral("F%1.HTM").arg(k);
        stamp[k] = FileStamp(path[k]);
    }
    auto reload = [&](int k) {
        QUrl address = QUrl::fromLocalFile(path[k]);
        if (!stamp[k].isEmpty())
            address.setQuery(stampQuery(stamp[k]));
        const QString id = QStringLiteral("F%1").arg(k);
        // The page may not have made its frames yet: each then loads its
        // file by the page's own address, and reads it after this stamp.
        b->evaluateScript(
            QStringLiteral("(function(){var e=document.getElementById(%1);if(e)e.src=%2;return e?'set':'absent';})()")
                .arg(jsString(id), jsString(address.toString(QUrl::FullyEncoded))),
            [weak = std::weak_ptr<bool>(alive_), this, k, file = path[k], asked = stamp[k]](const QString& answer) {
                if (weak.lock() && answer == QLatin1String("absent"))
                    plainLoads_[k] = {file, asked};
            });
        // A frame asked again before it showed its last ask may be slow
        // rather than cut off: each repeat waits twice as long as the one
        // before, or a slow load would be cut off by its own repeat for
        // ever. A new file starts again from the first wait.
        const bool again = frameStamps_[k] == QLatin1String("?") || frameStamps_[k] == stamp[k];
        frameTries_[k] = again ? std::min(frameTries_[k] + 1, kMaxDoublings) : 0;
        frameStamps_[k] = stamp[k];
        frameAsked_[k] = QDeadlineTimer(qint64(frameLoadMs) << frameTries_[k]);
    };
    if (stamp[1] != frameStamps_[1])
        reload(1);
    if (stamp[2] != frameStamps_[2])
        reload(2);
    if (stamp[3] != frameStamps_[3]) {
        reload(3);
        reload(2);
        reload(1);
    }
    lookAtShownFrames(*b, page);
}

void TabWatchers::lookAtShownFrames(IBrowser& b, const QString& page)
{
    if (!lookDue_.hasExpired())
        return;
    lookDue_ = QDeadlineTimer(kLookBoundMs);
    b.evaluateScript(QString::fromLatin1(kShownFramesScript),
                     [weak = std::weak_ptr<bool>(alive_), this, page](const QString& json) {
                         if (!weak.lock())
                             return;
                         lookDue_ = QDeadlineTimer();
                         takeShownFrames(page, json);
                     });
}

void TabWatchers::takeShownFrames(const QString& page, const QString& json)
{
    IBrowser* b = currentBrowser();
    if (!b || statusPageOf(*b) != page)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return;
    const QJsonArray shown = doc.array();
    for (int k = 1; k <= 3; ++k) {
        const QJsonValue address = shown.at(k - 1);
        const QString& asked = frameStamps_[k];
        if (!address.isString() || asked.isEmpty() || !frameAsked_[k].hasExpired())
            continue;
        // A reload the frame never got (a click in it started another
        // navigation, which cut the reload off, or left an error page that
        // cannot be read) is asked again.
        const QUrl url(address.toString());
        if (url.query() != stampQuery(asked) && !showsPlainLoadOfAsked(k, url))
            frameStamps_[k] = QStringLiteral("?");
    }
}

bool TabWatchers::showsPlainLoadOfAsked(int k, const QUrl& shown) const
{
    const PlainLoad& plain = plainLoads_[k];
    return !plain.stamp.isEmpty() && plain.stamp == frameStamps_[k] && shown.isLocalFile() && !shown.hasQuery()
           && QDir::cleanPath(shown.toLocalFile()) == QDir::cleanPath(plain.file);
}

void TabWatchers::FixScrollOfCurrentPage()
{
    if (st_.Layout.PaneCount() != 1)
        return;
    IBrowser* b = currentBrowser();
    if (!b || b->scrollFixMark != 2)
        return;
    b->runScript(QStringLiteral("if(document.body){document.body.setAttribute('scroll','yes');"
                                "document.body.style.overflow='';document.documentElement.style.overflow='';}"));
    if (b->readyState() == platform::browser::ReadyComplete)
        b->scrollFixMark = 1;
}
