#include "dlmanager/listrun.h"

#include "core/downloadlists.h"
#include "core/listline.h"
#include "dlmanager/downloadname.h"
#include "dlmanager/downloadhelpers.h"
#include "dlmanager/pageitems.h"
#include "dlmanager/runstate.h"
#include "platform/base/textfile.h"
#include "platform/base/vbrt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A list is a few lines per item; anything larger is not a list.
constexpr qint64 kMaxListBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxLogBytes = 64 * 1024 * 1024;


QStringList splitLines(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QStringList lines;
    for (const QStringView line : SplitListLines(text, kListHeaderLines))
        lines << line.toString();
    return lines;
}

// Why the log could not be opened, as the run's refusal says it.
QString logRefusalReason(const platform::textfile::OpenedFile& opened)
{
    if (opened.notRegular)
        return ReadLanguageString(QStringLiteral("MESSAGE"), QStringLiteral("9136"),
                                  QStringLiteral("it is not a regular file"));
    // Opened without following a link in the log's place.
    if (opened.error == ELOOP)
        return ReadLanguageString(QStringLiteral("MESSAGE"), QStringLiteral("9138"),
                                  QStringLiteral("it is a symbolic link"));
    return ErrnoText(opened.error);
}

// The rows of the open log: a last row without its line end (the writer was
// killed inside it) is cut off first. nullopt when the log cannot be read.
std::optional<int> countLogRows(QFile& log)
{
    const QByteArray bytes = log.read(kMaxLogBytes);
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    if (end < bytes.size() && !log.resize(end))
        return std::nullopt;
    return static_cast<int>(bytes.left(end).count('\n'));
}

// Appends one row to the log in one write: a kill leaves the log without
// the row or with all of it, and a row the disk had no room for is taken
// back whole. 0, or the errno of the failure.
int appendLogRow(const QString& path, const QByteArray& row)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    struct stat before {};
    ssize_t n = -1;
    int error = ::fstat(fd, &before) == 0 ? 0 : errno;
    if (error == 0) {
        do {
            n = ::write(fd, row.constData(), static_cast<size_t>(row.size()));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            error = errno;
        else if (n != row.size())
            error = ENOSPC;
        if (n > 0 && n != row.size())
            (void)::ftruncate(fd, before.st_size);
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The text with its control characters written out ("\t", "\x1b"): fit for
// a message, whatever a name holds.
QString visibleControls(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

DownloadListRun::DownloadListRun(RunState& run, PageItems& pages, QObject* parent)
    : QObject(parent), run_(run), pages_(pages), fileItem_(run), statusPages_(run)
{
    appTimer_.setInterval(kTickMs);
    QObject::connect(&appTimer_, &QTimer::timeout, this, [this] { AppTimer_Timer(); });
    pages_.startFileDownload = [this](std::function<void()> ended) { fileItem_.StartFileDownload(std::move(ended)); };
}

DownloadListRun::~DownloadListRun() = default;

bool DownloadListRun::OpenDownloadList()
{
    const auto refuse = [this](const char* key, const char* english, const QString& what, const QString& why = {}) {
        refusal_ = ReadLanguageString(QStringLiteral("MESSAGE"), QString::fromLatin1(key), QString::fromUtf8(english)) +
                   QStringLiteral(" \"") + what + QLatin1Char('"');
        if (!why.isEmpty())
            refusal_ += QStringLiteral(" - ") + why;
        return false;
    };
    if (!IsSafeListName(run_.ListName))
        return refuse("9122",
                      "This is not a download list's name (1 to 200 characters, no slash, backslash, \"..\" or "
                      "control character):",
                      visibleControls(run_.ListName));
    lock_ = std::make_unique<platform::NamedLock>(DownloadListLockName(run_.ListName));
    if (!lock_->tryLock())
        return refuse("9123", "This download list is being run already:", run_.ListName);
    const auto list = platform::textfile::readAll(run_.listFile(), kMaxListBytes);
    if (!list)
        return refuse("9124", "This download list could not be read:", run_.listFile());
    const QStringList lines = splitLines(*list);
    run_.TotalItems = static_cast<int32_t>(std::max<qsizetype>(0, lines.size() - 8));
    const QString options = lines.value(3);
    run_.AddPathToName = options.mid(4, 1) == QLatin1String("1");
    run_.OverwriteExisting = options.mid(5, 1) == QLatin1String("1");
    itemLines_ = lines.mid(8);

    const auto refuseLog = [&](const QString& why) {
        return refuse("9125", "The log of this download list could not be read or written:", run_.logFile(), why);
    };
    // A fresh run begins an empty log; a resume goes on with the rows the
    // log has (none when there is no log yet). Only a regular file of the
    // Data folder is a log: a device, a named pipe or a symbolic link in its
    // place is refused before anything is read, written, emptied or made
    // through it (the rows are written without following a link as well).
    const auto opened = platform::textfile::openRegularFile(
        run_.logFile(), O_RDWR | O_CREAT | O_NOFOLLOW | (run_.ResumeMode ? 0 : O_TRUNC));
    if (opened.fd < 0)
        return refuseLog(logRefusalReason(opened));
    QFile log;
    if (!log.open(opened.fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return refuseLog(log.errorString());
    }
    int done = 0;
    if (run_.ResumeMode) {
        const auto rows = countLogRows(log);
        if (!rows)
            return refuseLog(log.errorString());
        done = *rows;
    }
    log.close();
    nextLine_ = std::min<qsizetype>(done, itemLines_.size());
    run_.DoneItems = done;

    run_.LogDirty = false;
    statusPages_.AllowWriting();
    statusPages_.WriteStatusFrameset();
    statusPages_.WriteStatusHeader();
    statusPages_.WriteStatusLog();
    statusPages_.WriteStatusBar(false);
    appTimer_.start();
    const bool headerComplete = lines.size() >= 8;
    QTimer::singleShot(0, this, [this, headerComplete] {
        if (headerComplete)
            StartNextItem();
        else
            EndOnBadLine(QStringLiteral("the list file has no header"));
    });
    return true;
}

void DownloadListRun::StartNextItem()
{
    if (closed_)
        return;
    if (nextLine_ >= itemLines_.size()) {
        FinishList();
        return;
    }
    const qsizetype lineNumber = 9 + nextLine_;
    const QString line = itemLines_[nextLine_++];
    if (vb::trim(line).isEmpty()) {
        EndOnBadLine(QStringLiteral("line %1 of the list is blank").arg(lineNumber));
        return;
    }
    const QStringList fields = DecodeListLine(line);
    if (fields.size() < 4) {
        EndOnBadLine(QStringLiteral("line %1 of the list has fewer than four columns").arg(lineNumber));
        return;
    }
    run_.ItemName = fields[0];
    run_.ItemURL = fields[1];
    run_.ItemReferer = fields[2];
    run_.ItemFolder = fields[3];
    run_.ItemLine = static_cast<int32_t>(lineNumber);
    run_.ItemNote.clear();
    run_.ItemRefused = false;
    clsWinInet cracker;
    if (!GetDownloadFileName(run_.ItemURL, cracker).isEmpty()) {
        run_.ItemKind = ItemFile;
        fileItem_.StartFileDownload([this] { itemEnded(); });
    } else {
        run_.ItemKind = ItemPage;
        pages_.StartPageDownload(run_, [this] { itemEnded(); });
    }
}

void DownloadListRun::itemEnded()
{
    LogItemResult();
}

void DownloadListRun::LogItemResult()
{
    if (run_.StoppedByUser || closed_)
        return;
    if (run_.JobState == JobFailed && run_.ItemKind == ItemFile && !run_.ItemRefused) {
        run_.ItemKind = ItemFileRetriedAsPage;
        pages_.StartPageDownload(run_, [this] { itemEnded(); });
        return;
    }
    QByteArray row = LogRow(run_);
    row += "\r\n";
    ++run_.DoneItems;
    if (const int error = appendLogRow(run_.logFile(), row); error != 0) {
        // The item's row is missing from the log: the status says so, as
        // does standard error.
        run_.LogTrouble = ReadLanguageString(QStringLiteral("MESSAGE"), QStringLiteral("9129"),
                                             QStringLiteral("A row of this download list's log could not be written:")) +
                          QStringLiteral(" ") + run_.ItemName + QStringLiteral(" - ") + ErrnoText(error);
        std::fprintf(stderr, "Z5DownLoad: %s (%s)\n", qPrintable(run_.LogTrouble), qPrintable(run_.logFile()));
    }
    run_.LogDirty = true;
    StartNextItem();
}

void DownloadListRun::FinishList()
{
    run_.JobState = JobDone;
    run_.StatusText = ExternalText("9952", "COMPLETED");
    statusPages_.WriteStatusHeader();
    statusPages_.WriteStatusLog();
    statusPages_.WriteStatusBar(true);
    CloseDownloadList();
}

void DownloadListRun::EndOnBadLine(const QString& reason)
{
    run_.JobState = JobFailed;
    run_.StatusText = ExternalText("9970", "Error:") + QLatin1Char(' ') + reason;
    statusPages_.WriteStatusHeader();
    statusPages_.WriteStatusLog();
    statusPages_.WriteStatusBar(false);
    CloseDownloadList();
}

void DownloadListRun::CloseDownloadList()
{
    if (closed_)
        return;
    closed_ = true;
    appTimer_.stop();
    fileItem_.Abort();
    pages_.Stop();
    if (lock_)
        lock_->unlock();
    if (finished)
        QTimer::singleShot(0, this, [this] { finished(); });
}

void DownloadListRun::AppTimer_Timer()
{
    if (closed_)
        return;
    if (FileExists(run_.stopRequestFile())) {
        run_.StoppedByUser = true;
        run_.JobState = JobStopped;
        run_.StatusText = ExternalText("9953", "STOPPED");
        QFile::remove(run_.stopRequestFile());
        // The transfer is cut off here; its partial file stays for a resume.
        fileItem_.Abort();
        pages_.Stop();
        statusPages_.WriteStatusHeader();
        statusPages_.WriteStatusLog();
        statusPages_.WriteStatusBar(false); // acknowledges the stop
        CloseDownloadList();
        return;
    }
    statusPages_.WriteStatusHeader();
    if (run_.LogDirty) {
        statusPages_.WriteStatusLog();
        run_.LogDirty = false;
    }
}
