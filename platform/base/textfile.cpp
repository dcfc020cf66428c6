#include "platform/base/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::textfile {

std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

OpenedFile openRegularFile(const QString& path, int flags, mode_t mode)
{
    OpenedFile r;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A named pipe opened for writing alone with no reader, a socket or a
        // device without its driver: none is a regular file.
        r.notRegular = errno == ENXIO;
        r.error = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        r.error = errno;
    else if (!S_ISREG(st.st_mode))
        r.notRegular = true;
    if (r.error != 0 || r.notRegular) {
        ::close(fd);
        return r;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.fd = fd;
    return r;
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes)
{
    RegularFileRead r;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return r;
    if (!S_ISREG(st.st_mode)) {
        r.refusal = ReadRefusal::NotRegular;
        return r;
    }
    // Looked at again once open: the name may have been given to something
    // else in between.
    const OpenedFile opened = openRegularFile(path, O_RDONLY);
    if (opened.fd < 0) {
        r.refusal = opened.notRegular ? ReadRefusal::NotRegular : ReadRefusal::Unreadable;
        return r;
    }
    QFile f;
    if (!f.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return r;
    }
    QByteArray bytes = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return r;
    if (bytes.size() > maxBytes) {
        r.refusal = ReadRefusal::TooLarge;
        return r;
    }
    r.bytes = std::move(bytes);
    return r;
}

std::optional<QStringList> readLines(const QString& path, qint64 maxBytes)
{
    const auto bytes = readAll(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

std::optional<QList<QByteArray>> readFirstLines(const QString& path, int count, qint64 maxLineBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> lines;
    while (lines.size() < count && !f.atEnd()) {
        QByteArray line = f.readLine(maxLineBytes + 1);
        if (f.error() != QFileDevice::NoError)
            return std::nullopt;
        if (line.endsWith('\n')) {
            line.chop(1);
        } else if (!f.atEnd()) {
            // Stopped at the bound before the line's end.
            line.truncate(maxLineBytes);
            // The rest of the line, in pieces of the same bound.
            for (QByteArray rest; !f.atEnd() && !(rest = f.readLine(maxLineBytes + 1)).endsWith('\n');)
                if (f.error() != QFileDevice::NoError)
                    return std::nullopt;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    return lines;
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool writePrivateAtomically(const QString& path, const QByteArray& bytes)
{
    // A temporary file is made with mode 0600.
    QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return false;
    if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}

bool replaceWithoutSync(const QString& path, const QByteArray& bytes, int* error)
{
    // Each failure is taken as it happens, before anything else can change errno.
    const auto fail = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName() +
                        QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!temp.open())
        return fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(temp.handle(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(path);
    // A rename over an existing file makes some file systems (ext4) start
    // writing the new file out at once, and that waits behind whatever else
    // the file system has to do. Exchanging the two names and removing the
    // old file under the temporary name replaces a plain file as atomically,
    // without that wait. Anything else in the way (nothing, a link) is
    // replaced by the rename, and a folder stays where it is.
    struct stat existing {};
    if (::lstat(to.constData(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(from.constData());
        temp.setAutoRemove(false);
        return true;
    }
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(errno);
    temp.setAutoRemove(false);
    return true;
}

} // namespace platform::textfile
