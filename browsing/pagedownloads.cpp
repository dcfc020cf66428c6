#include "browsing/pagedownloads.h"

#include "contracts/listkind.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/numberedname.h"
#include "core/singlefiledownload.h"
#include "platform/base/paths.h"
#include "platform/win/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString message(const char* key, const char* english)
{
    return GetLangString(QStringLiteral("MESSAGE"), QString::fromLatin1(key), QString::fromLatin1(english));
}

// The name the file is saved under: the page's, else the address's last
// segment, else "download"; never a hidden file's.
QString fileNameFor(const QUrl& url, const QString& suggested)
{
    return SingleFileName({suggested, url.fileName()});
}

} // namespace

PageDownloads::PageDownloads(const MainSettings& settings) : settings_(settings)
{
    askTarget = [](const QString& folder, const QString& name) {
        platform::filedialogs::FileRequest request;
        request.title = message("9190", "Save File As");
        request.initialFolder = QFileInfo(folder).isDir() ? folder : QDir::homePath();
        request.fileName = name;
        request.flags = platform::filedialogs::OverwritePrompt | platform::filedialogs::PathMustExist;
        return platform::filedialogs::saveFile(nullptr, request);
    };
    runs_.ended = [this](const SingleFileRuns::End& end) {
        if (told)
            told(SingleFileEndText(end));
    };
}

QString PageDownloads::folder() const
{
    const size_t k = ListKindIndex(ListKind::DownloadFile);
    for (const QString& named : {ListTargetDirectory[k], settings_.LastFolders[k]}) {
        const QString local = platform::paths::toLocal(named);
        if (!local.isEmpty() && QDir::isAbsolutePath(local))
            return QDir::cleanPath(local);
    }
    return {};
}

QString PageDownloads::freeTarget(const QString& target) const
{
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? target : NumberedName(target, n);
        if (!QFileInfo::exists(candidate) && !runs_.runs(candidate))
            return candidate;
    }
    return {};
}

QString PageDownloads::Hand(const QString& address, const QString& suggestedName)
{
    const QUrl url(address);
    const QString name = fileNameFor(url, suggestedName);
    const QString scheme = url.scheme().toLower();
    // The download manager's argument holds no "|" of the address.
    const QString encoded = url.toString(QUrl::FullyEncoded).replace(QLatin1Char('|'), QLatin1String("%7C"));
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return message("9183", "%1 was not downloaded: only http and https addresses can be handed to the download "
                               "manager")
            .arg(name);
    if (runs_.count() >= kMostRunning)
        return message("9185", "%1 was not downloaded: %2 downloads of pages are still running")
            .arg(name, QString::number(runs_.count()));
    QString dir = folder();
    QString target;
    if (dir.isEmpty()) {
        // No folder chosen yet: the user says where this one goes.
        const QString chosen = askTarget ? askTarget(platform::paths::downloadFolder(), name) : QString();
        if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen))
            return {};
        target = QDir::cleanPath(chosen);
        if (runs_.runs(target))
            target = freeTarget(target);
        dir = QFileInfo(target).path();
    } else {
        if (!QFileInfo(dir).isDir())
            return message("9186", "%1 was not downloaded: the directory %2 does not exist").arg(name, dir);
        if (const auto wanted = TargetInFolder(dir, name))
            target = freeTarget(*wanted);
    }
    if (target.isEmpty() || !runs_.start(encoded, target))
        return message("9184", "%1 was not downloaded: the download manager could not be started").arg(name);
    return message("9181", "The download manager saves %1 in %2").arg(QFileInfo(target).fileName(), dir);
}
