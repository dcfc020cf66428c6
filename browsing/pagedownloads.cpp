#include "browsing/pagedownloads.h"

#include "contracts/listkind.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/numberedname.h"
#include "core/singlefiledownload.h"
#include "core/unhiddenname.h"
#include "platform/base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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
    for (const QString& chosen : {suggested, url.fileName()}) {
        const QString name = UnhiddenFileName(chosen);
        if (IsPlainFileName(name))
            return name;
    }
    return QStringLiteral("download");
}

} // namespace

PageDownloads::PageDownloads(const MainSettings& settings) : settings_(settings)
{
    startProgram = [](const QString& program, const QStringList& arguments) -> qint64 {
        qint64 pid = 0;
        return QProcess::startDetached(program, arguments, QString(), &pid) ? pid : 0;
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
        if (!QFileInfo::exists(candidate) && !running_.contains(candidate))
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
    const QString dir = folder();
    const auto wanted = TargetInFolder(dir, name);
    if (!wanted)
        return message("9182", "%1 was not downloaded: choose a directory to save files in the Download Setup of "
                               "the download list")
            .arg(name);
    if (!QFileInfo(dir).isDir())
        return message("9186", "%1 was not downloaded: the directory %2 does not exist").arg(name, dir);
    for (auto it = running_.begin(); it != running_.end();)
        it = DownloadProcessRuns(it.value()) ? std::next(it) : running_.erase(it);
    if (running_.size() >= kMostRunning)
        return message("9185", "%1 was not downloaded: %2 downloads of pages are still running")
            .arg(name, QString::number(running_.size()));
    const QString target = freeTarget(*wanted);
    const qint64 pid = target.isEmpty() || !startProgram
                           ? 0
                           : startProgram(SingleFileDownloadProgram(), SingleFileDownloadArguments(encoded, target));
    if (pid <= 0)
        return message("9184", "%1 was not downloaded: the download manager could not be started").arg(name);
    running_.insert(target, pid);
    return message("9181", "The download manager saves %1 in %2").arg(QFileInfo(target).fileName(), dir);
}
