#include "downloads/listhandoff.h"

#include "contracts/services.h"
#include "core/downloadlists.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "core/playlistformat.h"
#include "core/settingsstore.h"
#include "core/toldfailures.h"
#include "downloads/downloadlistnames.h"
#include "downloads/frmdownload.h"
#include "core/playlistformat.h"
#include "core/mainsettings.h"
#include "platform/base/paths.h"
#include "platform/base/textfile.h"
#include "platform/win/listrows.h"
#include "platform/win/prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

#include <cstdio>

namespace {

const QString kListsValue = QStringLiteral("Z5_DOWNLOADLIST");

void logFailure(const QString& what)
{
    std::fprintf(stderr, "Z5: download list: %s\n", qPrintable(what));
}

// A list that cannot be written is told, with the folder it was meant for.
void tellNotWritten(const QString& folder)
{
    ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9130"),
                              QStringLiteral("The download list could not be written in this folder:")) +
                    QLatin1Char('\n') + folder,
                1, 0);
}

} // namespace

bool IsHandableFolder(const QString& folder)
{
    return folder.startsWith(QLatin1Char('/')) && !folder.contains(QLatin1Char('\r'))
           && !folder.contains(QLatin1Char('\n'));
}

bool StartDownloadManager(const QString& listName, bool resume)
{
    const QString program = QDir(platform::paths::programFolder()).filePath(QStringLiteral("Tool/Z5DownLoad.exe"));
    const QString argument = listName + QStringLiteral("||||||||||") + (resume ? QLatin1Char('1') : QLatin1Char('0'));
    if (!StartProgramOrTell(program, {argument}, platform::paths::programFolder())) {
        logFailure(QStringLiteral("the download manager did not start for \"%1\"").arg(listName));
        return false;
    }
    return true;
}

ListHandOff::ListHandOff(HandOffWindow window, ServiceSet& services) : w_(std::move(window)), services_(services)
{
}

SetupAnswer ListHandOff::ShowDownloadSetup(ListKind kind)
{
    if (!IsListKind(kind))
        return SetupAnswer::Cancelled;
    const size_t k = ListKindIndex(kind);
    IListsService& lists = services_.Lists();
    platform::forms::ListRows* rows = lists.ListItems(kind);
    // 1.-2. The folder the dialog shows.
    if (rows) {
        const int current = lists.ListCurrentItem(kind);
        if (current >= 1 && current <= rows->count())
            ListTargetDirectory[k] = rows->column(current, 3);
    }
    if (ListTargetDirectory[k].isEmpty())
        ListTargetDirectory[k] = w_.settings.LastFolders[k];
    // 3. The dialog, modal.
    bool accepted = false;
    {
        frmDownLoad dialog;
        dialog.DownloadListKind = kind;
        dialog.showModal(&w_.owner);
        accepted = dialog.accepted();
        dialog.unload();
    }
    // 4.-5.
    if (!accepted)
        return SetupAnswer::Cancelled;
    w_.settings.LastFolders[k] = ListTargetDirectory[k];
    if (!rows)
        return SetupAnswer::EveryItem;
    // 6.-7. Items that already have a folder: overwrite them?
    const int count = rows->count();
    int withFolder = 0;
    for (int i = 1; i <= count; ++i)
        if (IsHandableFolder(rows->column(i, 3)))
            ++withFolder;
    SetupAnswer answer = SetupAnswer::EveryItem;
    if (withFolder > 0 && withFolder < count) {
        const int16_t overwrite = ShowMessage(
            GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9038"),
                          QStringLiteral("Some items on your download list already have a directory to save. "
                                         "Do you want to overwrite the setup on these items?")),
            3, 1);
        if (overwrite == 1) // Cancel
            return SetupAnswer::Cancelled;
        answer = overwrite == 3 ? SetupAnswer::EveryItem : SetupAnswer::ItemsWithoutFolder;
    }
    // 8.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString folder = ListTargetDirectory[k];
    for (int i = 1; i <= count; ++i)
        if (answer == SetupAnswer::EveryItem || !IsHandableFolder(rows->column(i, 3)))
            rows->setColumn(i, 3, folder);
    QGuiApplication::restoreOverrideCursor();
    return answer;
}

void ListHandOff::ClearListKind(ListKind kind)
{
    IListsService& lists = services_.Lists();
    const ListKind shown = lists.CurrentListKind();
    if (shown == kind) {
        lists.ClearCurrentList(false);
        return;
    }
    lists.ChooseList(kind);
    lists.ClearCurrentList(false);
    lists.ShowList(shown);
}

QString ListHandOff::writeListFile(const QString& name, const QByteArray& bytes)
{
    const QString data = DownloadDataFolder();
    QString candidate = name;
    const QString value = ReadZ5Setting(HiveCurrentUser, kListsValue, QString());
    // A name is taken by creating its list file: two browsers handing lists
    // in the same minute never share one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        candidate = FreeDownloadListName(data, candidate, value);
        if (!IsSafeListName(candidate))
            candidate = FreeDownloadListName(data, DownloadListName(QDateTime::currentDateTime(), QString()), value);
        QFile reserve(QDir(data).filePath(candidate + QStringLiteral(".Z5P")));
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (reserve.error() == QFileDevice::OpenError && QFile::exists(reserve.fileName()))
                continue; // taken meanwhile: the next free name
            logFailure(QStringLiteral("\"%1\" could not be made").arg(reserve.fileName()));
            return {};
        }
        reserve.close();
        if (!platform::textfile::writePrivateAtomically(reserve.fileName(), bytes)) {
            logFailure(QStringLiteral("\"%1\" could not be written").arg(reserve.fileName()));
            reserve.remove();
            return {};
        }
        return candidate;
    }
    logFailure(QStringLiteral("no free list name in \"%1\"").arg(data));
    return {};
}

void ListHandOff::StartListDownload(ListKind kind, bool all, int32_t startIndex)
{
    platform::forms::ListRows* rows = services_.Lists().ListItems(kind);
    if (!rows)
        return;
    // 1. The items handed.
    const int count = rows->count();
    std::vector<int> items;
    if (all) {
        for (int i = std::max(1, startIndex); i <= count; ++i)
            items.push_back(i);
    } else {
        items = rows->selectedRows();
    }
    const auto missingFolder = [&] {
        for (const int i : items)
            if (!IsHandableFolder(rows->column(i, 3)))
                return true;
        return false;
    };
    // 2. Items without a folder: the set-up first.
    if (missingFolder()) {
        if (ShowDownloadSetup(kind) == SetupAnswer::Cancelled)
            return;
        if (missingFolder()) {
            ShowMessage(GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9016"),
                                      QStringLiteral("Please select a directory to save files")),
                        1, 0);
            return;
        }
    }
    // 3.-5. The list file.
    const size_t k = ListKindIndex(kind);
    if (!MakeDownloadDataFolder()) {
        logFailure(QStringLiteral("no folder \"%1\" of the user's own").arg(DownloadDataFolder()));
        tellNotWritten(DownloadDataFolder());
        return;
    }
    std::vector<PlaylistRow> lines;
    lines.reserve(items.size());
    for (const int i : items)
        if (const platform::forms::ListRow* row = rows->row(i))
            lines.push_back(row->columns);
    const QByteArray bytes = FormatPlaylist(ListKindNumber(kind), 1, w_.settings.ListDelayTime[k], ListDownloadOptions[k], lines);
    const QString name = writeListFile(DownloadListName(QDateTime::currentDateTime(), services_.Lists().ListFilePath(kind)), bytes);
    if (name.isEmpty()) {
        tellNotWritten(DownloadDataFolder());
        return;
    }
    // 6. The list of handed lists.
    const QString value = ReadZ5Setting(HiveCurrentUser, kListsValue, QString());
    if (!SaveZ5Setting(HiveCurrentUser, kListsValue, AddDownloadListName(value, name)))
        logFailure(QStringLiteral("the list of handed lists could not be stored"));
    // 7. The download manager.
    StartDownloadManager(name, false);
    // 8. The whole list handed: the side pane's list is emptied.
    if (all && startIndex == 1)
        ClearListKind(kind);
    // 9.-10. The status page.
    openStatusTab(name);
}

void ListHandOff::openStatusTab(const QString& name)
{
    ITabsService& tabs = services_.Tabs();
    if (!tabs.IsCurrentTabBlank())
        tabs.OpenNewTab();
    const QString base = QDir(DownloadDataFolder()).filePath(name);
    const QString frameset = base + QStringLiteral(".HTM");
    // The download manager writes the frameset as it starts; until it has,
    // the same frameset stands in and the status poll fills its frames.
    waits_.when([frameset] { return QFile::exists(frameset); }, framesetWaitMs, 20, [this, base, frameset] {
        if (!QFile::exists(frameset)) {
            const QString temporary = frameset + QStringLiteral(".new");
            if (platform::textfile::writePrivateAtomically(temporary, DownloadStatusFrameset(base))
                && !QFile::rename(temporary, frameset))
                QFile::remove(temporary);
        }
        services_.Tabs().NavigateCurrentTab(QUrl::fromLocalFile(frameset).toString(QUrl::FullyEncoded));
        services_.Tabs().ReloadStatusFramesAtNextPoll();
    });
}
