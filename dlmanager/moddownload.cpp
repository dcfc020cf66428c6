#include "dlmanager/moddownload.h"

#include "core/downloadlists.h"
#include "core/settingsstore.h"
#include "core/singlefiledownload.h"
#include "dlmanager/downloadhelpers.h"
#include "dlmanager/fileitem.h"
#include "dlmanager/listrun.h"
#include "dlmanager/pageprocess.h"
#include "dlmanager/runstate.h"
#include "platform/base/paths.h"
#include "platform/base/vbrt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>

namespace {

const QString kListSeparator = QStringLiteral("||||||||||");
const QString kFileSeparator = QStringLiteral("|||||");

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The single-file form's end when nothing was fetched: why, on the standard
// output, for the program that started it.
int singleFileFailed(const QString& why)
{
    std::printf("%s\n", why.toUtf8().constData());
    return kSingleFileFailed;
}

// The seconds a server has to begin its answer to the single-file form.
int answerWaitMs()
{
    bool number = false;
    const int seconds = ReadZ5Setting(HiveCurrentUser, QString::fromLatin1(kSingleFileAnswerWaitSetting),
                                      QString::number(kSingleFileAnswerWaitDefault))
                            .trimmed()
                            .toInt(&number);
    const bool usable = number && seconds >= 1 && seconds <= kSingleFileAnswerWaitMost;
    return (usable ? seconds : kSingleFileAnswerWaitDefault) * 1000;
}

} // namespace

DownloadCommand ParseDownloadCommand(const QString& argument)
{
    DownloadCommand c;
    if (argument.contains(kListSeparator, Qt::CaseInsensitive)) {
        const QStringList parts = argument.split(kListSeparator);
        c.form = DownloadCommand::List;
        c.listName = parts.value(0);
        const QString flag = parts.value(1);
        c.resume = !flag.isEmpty() && flag != QLatin1String("0");
    } else if (argument.count(kFileSeparator) == 1) {
        // Exactly one separator, and no "|" in the address (its senders
        // percent-encode it): nothing of the address can move the target.
        const QStringList parts = argument.split(kFileSeparator);
        if (!parts[0].contains(QLatin1Char('|'))) {
            c.form = DownloadCommand::SingleFile;
            c.address = parts[0];
            c.targetPath = parts[1];
        }
    }
    return c;
}

int modDownLoad_Main(const QString& argument)
{
    const DownloadCommand command = ParseDownloadCommand(argument);
    const bool single = command.form == DownloadCommand::SingleFile;
    const QString appSetting = ReadZ5Setting(HiveLocalMachine, QStringLiteral("Z5_APPLICATIONPATH"), QString());
    if (appSetting.isEmpty())
        return single ? singleFileFailed(QStringLiteral("Error: the program folder is not registered")) : 0;
    RunState run;
    run.AppPath = withoutTrailingSlash(platform::paths::toLocal(appSetting));
    const QString language = ReadZ5Setting(HiveCurrentUser, QStringLiteral("Z5_LANGUAGE"), QStringLiteral("English"));
    run.LanguageFilePath = platform::paths::toLocal(appSetting + QStringLiteral("\\Language\\") + language + QStringLiteral(".ini"));
    SetLanguageFilePath(run.LanguageFilePath);
    if (!FileExists(run.AppPath + QStringLiteral("/Z5.exe")))
        return single ? singleFileFailed(QStringLiteral("Error: the registered program folder holds no browser")) : 0;
    run.CommonPath = run.AppPath + QStringLiteral("/Common");

    if (command.form == DownloadCommand::List) {
        run.ResumeMode = command.resume;
        run.StoppedByUser = false;
        run.ListName = command.listName;
        run.JobState = JobConnecting;
        run.StatusText = ReadLanguageString(QStringLiteral("EXTERNAL"), QStringLiteral("9950"), QStringLiteral("STARTING"));
        run.DoneItems = 0;
        run.StartTime = vb::formatClockDate(QDateTime::currentDateTime());
        // The lists are the user's own, in the Data folder the browser
        // writes them to.
        if (!MakeDownloadDataFolder()) {
            std::fprintf(stderr, "Z5DownLoad: no Data folder of the user's own at \"%s\"\n",
                         qPrintable(DownloadDataFolder()));
            return 0;
        }
        run.ListBase = DownloadDataFolder() + QLatin1Char('/') + run.ListName;
        // Page items run in a second process of the program, started on the
        // first one.
        PageProcess pages(QCoreApplication::applicationFilePath());
        DownloadListRun listRun(run, pages);
        // The program ends once its page process has ended, if it started one.
        listRun.finished = [&pages] { pages.finish([] { QCoreApplication::exit(0); }); };
        if (!listRun.OpenDownloadList()) {
            // No page of the list's can be written: the starter is told here.
            std::fprintf(stderr, "Z5DownLoad: %s\n", qPrintable(listRun.refusal()));
            return 1;
        }
        return QCoreApplication::exec();
    }
    if (single) {
        if (command.address.size() < 2 || command.targetPath.size() < 2)
            return singleFileFailed(ExternalText("9970", "Error:") + QStringLiteral(" no address or no target given"));
        run.ItemURL = command.address;
        FileItem item(run);
        item.setTargetPath(platform::paths::toLocal(command.targetPath));
        item.setTransferLimits(answerWaitMs(), FileItem::kSlowBodyWindowMs, FileItem::kSlowBodyMinBytes);
        item.StartFileDownload([] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        return run.JobState == JobDone ? kSingleFileSaved : singleFileFailed(run.StatusText);
    }
    return 0;
}
