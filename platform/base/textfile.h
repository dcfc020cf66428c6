#pragma once

// Bounded reading and atomic writing of whole files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace platform::textfile {

// The whole file, or nullopt when it cannot be read or exceeds maxBytes.
std::optional<QByteArray> readAll(const QString& path, qint64 maxBytes);

// Why readRegularFile gave no bytes.
enum class ReadRefusal {
    NotRegular, // a folder, a named pipe, a device, a socket: never opened for reading
    TooLarge,   // more than maxBytes
    Unreadable, // missing, not permitted, or failing to read
};
struct RegularFileRead {
    std::optional<QByteArray> bytes;
    ReadRefusal refusal = ReadRefusal::Unreadable; // when there are no bytes
};
// The whole of a regular file of at most maxBytes. Anything else is refused
// at once, without waiting: a named pipe with no writer, a device that
// never ends, a folder.
RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);

// The file's lines as UTF-8 text, CR LF and LF both ending a line.
std::optional<QStringList> readLines(const QString& path, qint64 maxBytes);

// A regular file opened with flags (and mode, when they create it), or why
// not. Whatever the name leads to is opened without waiting (a named pipe
// with no writer) and looked at on the open descriptor, so a name given to
// something else after any earlier look is still caught; anything but a
// regular file is closed again at once. The descriptor is closed on exec and
// blocks as usual; the caller closes it.
struct OpenedFile {
    int fd = -1;             // -1 when not opened
    bool notRegular = false; // a folder, a named pipe, a device or a socket
    int error = 0;           // else the errno of the failure
};
OpenedFile openRegularFile(const QString& path, int flags, mode_t mode = 0600);

// The first count lines of the file, without their line ends (CR LF or LF),
// whatever the file's size: each line read up to maxLineBytes, the rest of a
// longer line skipped. Fewer when the file has fewer; nullopt when it cannot
// be read.
std::optional<QList<QByteArray>> readFirstLines(const QString& path, int count, qint64 maxLineBytes);

// Writes bytes to a temporary file beside path and renames it into place.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// The same for a file only its owner may read: the temporary file is made
// with mode 0600 and keeps it, whatever mode the file it replaces had.
bool writePrivateAtomically(const QString& path, const QByteArray& bytes);

// The same without waiting for the disk: for a file rewritten many times a
// second (a status page) whose readers need a whole file, not a durable one.
// The file is its owner's only (mode 0600), as the temporary file was made.
// Waiting would also make the file system write out every other file's
// pending data, such as a download in progress. On a failure, error (when
// given) is the errno of the step that failed.
bool replaceWithoutSync(const QString& path, const QByteArray& bytes, int* error = nullptr);

} // namespace platform::textfile
