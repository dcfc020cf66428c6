#include "dlmanager/freename.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a hard link fails on an existing name.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

namespace {

// Tries place(target) at wanted and its numbered names until one is free.
template <typename Place>
QString placeAtFreeName(Place place, const QString& wanted, int firstNumber, int* numberUsed)
{
    for (int n = std::max(1, firstNumber); n < 10000; ++n) {
        const QString target = n == 1 ? wanted : NumberedName(wanted, n);
        if (place(QFile::encodeName(target))) {
            if (numberUsed)
                *numberUsed = n;
            return target;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace

QString MoveToFreeName(const QString& from, const QString& wanted, int firstNumber, int* numberUsed)
{
    const QByteArray source = QFile::encodeName(from);
    return placeAtFreeName([&](const QByteArray& target) { return RenameNoReplace(source, target); }, wanted, firstNumber,
                           numberUsed);
}

QString PlaceAtFreeName(int fd, const QString& namedTemp, const QString& wanted, int firstNumber, int* numberUsed)
{
    if (!namedTemp.isEmpty())
        return MoveToFreeName(namedTemp, wanted, firstNumber, numberUsed);
    // A nameless file gets its first name by a link, which never replaces.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return placeAtFreeName(
        [&](const QByteArray& target) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0;
        },
        wanted, firstNumber, numberUsed);
}
