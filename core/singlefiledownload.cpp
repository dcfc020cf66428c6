#include "core/singlefiledownload.h"

#include "platform/base/paths.h"

#include <QDir>

#include <csignal>

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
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

bool DownloadProcessRuns(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}
