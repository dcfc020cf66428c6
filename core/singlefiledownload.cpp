#include "core/singlefiledownload.h"

#include "core/language.h"
#include "core/unhiddenname.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace {

// How long the start of the download manager may take.
constexpr int kStartWaitMs = 10000;

} // namespace

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QString SingleFileName(const QStringList& chosen)
{
    for (const QString& candidate : chosen) {
        const QString name = UnhiddenFileName(candidate);
        if (IsPlainFileName(name))
            return name;
    }
    return QStringLiteral("download");
}

std::optional<QString> TargetInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !IsPlainFileName(name))
        return std::nullopt;
    const QString root = QDir::cleanPath(folder);
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!target.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')))
        return std::nullopt;
    return target;
}

QString SingleFileDownloadProgram()
{
    return platform::paths::programPath(QStringLiteral("/Tool/Z5DownLoad.exe"));
}

QStringList SingleFileDownloadArguments(const QString& address, const QString& target)
{
    return {address + QStringLiteral("|||||") + target};
}

bool StartSingleFileProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.start(program, arguments);
    return process.waitForStarted(kStartWaitMs);
}

SingleFileRuns::~SingleFileRuns()
{
    // The guard goes first and takes every connection with it: the
    // processes still running are left to finish on their own.
    guard_.reset();
    runs_.clear();
}

bool SingleFileRuns::start(const QString& address, const QString& target)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    // Its diagnostics are the program's; its standard output is its reason.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcess* p = process.get();
    QObject::connect(p, &QProcess::readyReadStandardOutput, guard_.get(), [this, p] {
        QByteArray& kept = output_[p];
        const QByteArray more = p->readAllStandardOutput();
        kept += more.left(std::max<qsizetype>(0, kReasonBytes - kept.size()));
    });
    QObject::connect(p, &QProcess::finished, guard_.get(), [this, p, target](int code, QProcess::ExitStatus status) {
        finished(target, p, status == QProcess::NormalExit, code);
    });
    if (!startProcess || !startProcess(*p, SingleFileDownloadProgram(), SingleFileDownloadArguments(address, target)))
        return false;
    runs_.insert(target, process.release());
    return true;
}

void SingleFileRuns::finished(const QString& target, QProcess* process, bool normal, int code)
{
    if (runs_.value(target) != process)
        return;
    runs_.remove(target);
    QByteArray output = output_.take(process);
    output += process->readAllStandardOutput().left(std::max<qsizetype>(0, kReasonBytes - output.size()));
    // Deleted from the event loop: this runs inside its signal.
    process->deleteLater();
    End end{target, normal && code == kSingleFileSaved, {}};
    // A run ended by a signal did not finish, whatever it had said.
    if (normal && !end.saved) {
        const qsizetype lineEnd = output.indexOf('\n');
        end.why = QString::fromUtf8(lineEnd < 0 ? output : output.left(lineEnd));
    }
    if (ended)
        ended(end);
}

QString SingleFileEndText(const SingleFileRuns::End& end)
{
    const QFileInfo target(end.target);
    if (end.saved)
        return GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9187"), QStringLiteral("%1 was saved in %2"))
            .arg(target.fileName(), target.path());
    QString why;
    for (const QChar c : end.why)
        why += c.isPrint() ? c : QChar(u' ');
    why = why.simplified();
    if (why.size() > SingleFileRuns::kReasonChars)
        why = why.left(SingleFileRuns::kReasonChars) + QStringLiteral("...");
    if (why.isEmpty())
        why = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9189"),
                            QStringLiteral("the download manager ended without finishing it"));
    return GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9188"), QStringLiteral("%1 was not downloaded: %2"))
        .arg(target.fileName(), why);
}
