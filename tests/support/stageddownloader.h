#pragma once

// A program folder that holds the staged download manager and what it
// loads, stored as the program's folder, so that Tool/Z5DownLoad.exe
// started from it runs as the browser starts it.

#include "platform/base/registry.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

namespace testenv {

// Copies the download manager, the libraries and the language folder of
// the staged program into prog; false when a piece is missing.
inline bool stageDownloadManager(const QString& prog)
{
    const QString stage = QStringLiteral(Z5_STAGE_DIR);
    for (const QString& sub : {QStringLiteral("Tool"), QStringLiteral("Language")})
        copyTree(stage + QLatin1Char('/') + sub, prog + QLatin1Char('/') + sub);
    for (const QString& f : QDir(stage).entryList({QStringLiteral("*.so")}, QDir::Files)) {
        QFile::remove(prog + QLatin1Char('/') + f);
        if (!QFile::copy(stage + QLatin1Char('/') + f, prog + QLatin1Char('/') + f))
            return false;
    }
    const QString tool = QStringLiteral("/Tool/Z5DownLoad.exe");
    if (!QFile::setPermissions(prog + tool, QFile::permissions(stage + tool)))
        return false;
    // The download manager runs only beside a browser.
    if (!QFile::exists(prog + QStringLiteral("/Z5.exe")) && !writeFile(prog + QStringLiteral("/Z5.exe"), {}))
        return false;
    platform::registry::writeValue(platform::registry::Hive::LocalMachine, QStringLiteral("Software\\Keldo\\Z5 Browser"),
                                   QStringLiteral("Z5_APPLICATIONPATH"), platform::registry::Value::string(prog));
    return true;
}

} // namespace testenv
