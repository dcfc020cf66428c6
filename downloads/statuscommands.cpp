#include "downloads/statuscommands.h"

#include "contracts/services.h"
#include "core/downloadlists.h"
#include "core/fileclasses.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/playlistformat.h"
#include "core/settingsstore.h"
#include "downloads/downloadlistnames.h"
#include "downloads/listhandoff.h"
#include "downloads/listremoval.h"
#include "core/playlistformat.h"
#include "platform/base/paths.h"
#include "platform/base/textfile.h"
#include "platform/win/listrows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

const QString kListsValue = QStringLiteral("Z5_DOWNLOADLIST");

QString lang(const char* key, const char* english)
{
    return GetLangString(QStringLiteral("MESSAGE"), QLatin1String(key), QString::fromUtf8(english));
}

QString listBase(const QString& name)
{
    return QDir(DownloadDataFolder()).filePath(name);
}

void createEmpty(const QString& path)
{
    if (!CreatePrivateMarkFile(path))
        std::fprintf(stderr, "Z5: download list: \"%s\" could not be written\n", qPrintable(path));
}

bool isRunning(const QString& name)
{
    return IsListRunning(name);
}

// Tells the user which lists a download manager still runs: they are
// removed once their runs end.
void tellStillRunning(const QStringList& names)
{
    if (names.isEmpty())
        return;
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    ShowMessage(lang("9085", "This download list is still running; it is removed when its download has ended:") +
                    QLatin1Char('\n') + quoted.join(QLatin1Char('\n')),
                1, 2);
}

} // namespace

StatusCommands::StatusCommands(ServiceSet& services, ListHandOff& handOff, std::function<void()> showSidePane)
    : services_(services), handOff_(handOff), showSidePane_(std::move(showSidePane))
{
}

QString StatusCommands::StatusPageListName(const QString& pageUrl)
{
    const QUrl url(pageUrl);
    if (!url.isLocalFile())
        return {};
    const QFileInfo page(QDir::cleanPath(url.toLocalFile()));
    const QString file = page.fileName();
    if (!file.endsWith(QLatin1String(".HTM")))
        return {};
    const QString folder = QFileInfo(page.absolutePath()).canonicalFilePath();
    const QString data = QFileInfo(DownloadDataFolder()).canonicalFilePath();
    if (folder.isEmpty() || folder != data)
        return {};
    const QString name = file.chopped(4);
    return IsSafeListName(name) ? name : QString();
}

void StatusCommands::HandleDownloadStatusEvent(const QString& url, int16_t browserIndex, const QString& pageUrl)
{
    const QString name = StatusPageListName(pageUrl);
    if (name.isEmpty())
        return;
    const QString command = url.toUpper();
    if (command == QLatin1String("EVENT:Z5_DLSTAT_PAUSE"))
        pause(name);
    else if (command == QLatin1String("EVENT:Z5_DLSTAT_RESUME"))
        resume(name);
    else if (command == QLatin1String("EVENT:Z5_DLSTAT_MODIFY"))
        modify(name);
    else if (command == QLatin1String("EVENT:Z5_DLSTAT_STOP"))
        stop(name, browserIndex);
    else if (command == QLatin1String("EVENT:Z5_DLSTAT_CLOSE"))
        closeTab(browserIndex);
}

bool StatusCommands::starting(const QString& name)
{
    const auto started = starting_.find(name);
    if (started == starting_.end())
        return false;
    if (!started->second.hasExpired())
        return true;
    starting_.erase(started);
    return false;
}

bool StatusCommands::running(const QString& name)
{
    return starting(name) || isRunning(name);
}

void StatusCommands::pause(const QString& name)
{
    // The page showed a run that has ended since: nothing is asked of a
    // later run.
    if (!running(name)) {
        ShowMessage(lang("9133", "This download list is not running, so it can not be paused."), 1, 0);
        return;
    }
    createEmpty(listBase(name) + QStringLiteral(".Z5C1"));
    pendingPauses_[name] = QDeadlineTimer(pauseHoldMs);
}

bool StatusCommands::pausePending(const QString& name)
{
    const auto mark = pendingPauses_.find(name);
    if (mark == pendingPauses_.end())
        return false;
    // The answer came, the run is over, or it never answered in time.
    const QString ack = listBase(name) + QStringLiteral(".Z5C2");
    if (QFile::exists(ack) || !isRunning(name) || mark->second.hasExpired()) {
        pendingPauses_.erase(mark);
        return false;
    }
    return true;
}

void StatusCommands::resume(const QString& name)
{
    // A run just started may not hold its list yet: a second click meanwhile
    // is the same resume.
    if (starting(name))
        return;
    // Never a second run of a list: one still stopping, or one another
    // page resumed, is told.
    const bool stopping = pausePending(name);
    if (stopping || isRunning(name)) {
        ShowMessage(stopping ? lang("9134", "This download list is still stopping. Click Resume again once its status "
                                            "shows it stopped.")
                             : lang("9135", "This download list is already running."),
                    1, 0);
        return;
    }
    const QString base = listBase(name);
    if (!QFile::exists(base + QStringLiteral(".Z5P")))
        return;
    // No run holds the list: a stop request or answer left from an earlier
    // run must not end the new one.
    QFile::remove(base + QStringLiteral(".Z5C1"));
    QFile::remove(base + QStringLiteral(".Z5C2"));
    if (StartDownloadManager(name, true))
        starting_[name] = QDeadlineTimer(startHoldMs);
    services_.Tabs().ReloadStatusFramesAtNextPoll();
}

void StatusCommands::modify(const QString& name)
{
    const QString file = listBase(name) + QStringLiteral(".Z5P");
    // Read as the playlist reader reads it: the kind is only its first
    // line, but a file the reader takes must not be refused here.
    const auto head = platform::textfile::readAll(file, kPlaylistReadLimit);
    if (!head)
        return;
    bool ok = false;
    const ListKind kind = ListKindOf(DecodeListText(*head).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&ok));
    if (!ok || !IsListKind(kind))
        return;
    platform::forms::ListRows* rows = services_.Lists().ListItems(kind);
    if (rows && rows->count() >= 1) {
        const int16_t answer = ShowMessage(
            lang("9047", "Items existed in the Download Playlist. Do you want to overwrite these items ?"), 3, 1);
        if (answer != 3 && answer != 2)
            return;
        if (answer == 3)
            handOff_.ClearListKind(kind);
    }
    if (showSidePane_)
        showSidePane_();
    services_.Lists().LoadPlaylistFile(file);
}

void StatusCommands::requestStop(const QStringList& names)
{
    for (const QString& name : names)
        createEmpty(listBase(name) + QStringLiteral(".Z5C1"));
}

void StatusCommands::afterRuns(const QStringList& names, std::function<void()> then)
{
    const auto ended = [names] { return std::none_of(names.begin(), names.end(), isRunning); };
    waits_.when(ended, stopWaitMs, 50, std::move(then));
}

void StatusCommands::stop(const QString& name, int16_t browserIndex)
{
    // A page that still shows a stopped list while a run has taken it up
    // again: the question says that the run is stopped too.
    const QString question =
        running(name) ? lang("9132", "This download list is running. Do you want to stop it and delete its list, log "
                                     "and status pages?")
                      : lang("9048", "Are you sure you want to cancel download ?");
    if (ShowMessage(question, 2, 1) != 3)
        return;
    requestStop({name});
    afterRuns({name}, [this, name, browserIndex] {
        closeTab(browserIndex);
        pendingPauses_.erase(name);
        tellStillRunning(removal_.remove({name}));
    });
}

void StatusCommands::closeTab(int16_t browserIndex)
{
    ITabsService& tabs = services_.Tabs();
    const int16_t tab = tabs.TabOfBrowser(browserIndex);
    if (tab >= 0)
        tabs.CloseTab(tab, false);
}

void StatusCommands::ClearDownloadStatusList()
{
    if (ShowMessage(lang("9049", "CLEAR STATUS LIST will stop download processes and clear all of them - Do you want "
                                 "to continue ?"),
                    2, 1)
        != 3)
        return;
    const QStringList listed = ListedDownloadLists(ReadZ5Setting(HiveCurrentUser, kListsValue, QString()));
    QStringList names;
    for (const QString& name : listed)
        if (IsSafeListName(name) && !names.contains(name))
            names << name;
    requestStop(names);
    // Every status tab closes, the last first.
    ITabsService& tabs = services_.Tabs();
    for (int16_t t = static_cast<int16_t>(tabs.TabCount() - 1); t >= 0; --t)
        if (GetDataPagePath(tabs.TabLocation(t)))
            tabs.CloseTab(t, false);
    afterRuns(names, [this, names] { clearStoppedLists(names); });
}

void StatusCommands::clearStoppedLists(const QStringList& names)
{
    pendingPauses_.clear();
    // A list still run keeps its name until its run has ended; every other
    // name goes.
    const QStringList held = removal_.remove(names);
    QString value;
    for (auto name = held.crbegin(); name != held.crend(); ++name)
        value = AddDownloadListName(value, *name);
    SaveZ5Setting(HiveCurrentUser, kListsValue, value);
    // Only the files of download lists go; playlists kept in Data stay.
    const QDir data(DownloadDataFolder());
    const QStringList files = data.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // An unlisted list's files, unless a download manager still runs it;
    // its partials first, found through its list file.
    for (const QString& file : files)
        if (IsDownloadListFileName(file) && file.endsWith(QLatin1String(".Z5P")) && !isRunning(file.chopped(4)))
            RemoveDownloadListPartials(file.chopped(4));
    for (const QString& file : files) {
        if (!IsDownloadListFileName(file))
            continue;
        bool running = false;
        for (const QString& suffix : DownloadListSuffixes())
            running = running || (file.endsWith(suffix) && isRunning(file.chopped(suffix.size())));
        if (!running)
            QFile::remove(data.filePath(file));
    }
    tellStillRunning(held);
}
