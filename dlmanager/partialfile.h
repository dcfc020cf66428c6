#pragma once

// The partial file a file item fetches into, beside the final name with
// "~~~" after it, and continued by a later run of the same item.
//
// A partial is taken up again only when it is this item's own: made by it
// (its owner tag, kept on the file, says so), a regular file of the user's
// that no one else may write, with no other link, and held by no other
// process (a lock on the open file, kept while the item runs). Anything else
// at that name is left alone and the item starts a fresh partial under a
// free name ("<name> (2)~~~", ...). The names keep within the 255 bytes a
// file name may take. A partial of a list's item also carries its list's
// tag, by which clearing the list finds it.

#include <QByteArray>
#include <QString>

struct RunState;

// Where the tag of the item that made a partial is kept, on the file itself.
inline constexpr const char* kPartialOwnerAttribute = "user.z5.item";
// Where what the partial was fetched with is kept, on the file itself.
inline constexpr const char* kPartialValidatorAttribute = "user.z5.validator";
inline constexpr const char* kPartialTotalAttribute = "user.z5.total";

// What a partial's bytes were fetched with: the answer's validator (its
// ETag, else its Last-Modified; empty for none) and the whole file's size
// (-1 when the answer did not tell it). Bytes of another answer are added
// only when that answer carries the same, and never to a partial whose
// origin tells neither.
struct PartialOrigin {
    QByteArray validator;
    qint64 total = -1;
    bool operator==(const PartialOrigin&) const = default;
};

// The tag of the run's current item fetching into finalPath: its list and
// line (or the single file), its address and its final path.
QByteArray PartialOwnerTag(const RunState& run, const QString& finalPath);

// The n-th partial name of finalPath (n from 1).
QString PartialPathFor(const QString& finalPath, int n);

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Opens the item's own partial of finalPath, or makes a fresh one
    // (tagged with listTag when not empty). False with error when no
    // partial could be opened or made.
    bool open(const QString& finalPath, const QByteArray& ownerTag, QString* error, const QByteArray& listTag = {});
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const QString& path() const { return path_; }
    // The bytes it holds.
    qint64 size() const;

    // What its bytes were fetched with, kept on the file (a validator too
    // long or holding a line break is not kept).
    PartialOrigin origin() const;
    void setOrigin(const PartialOrigin& origin);

    // Gives the complete file finalPath, or the first free "<name> (n).<ext>"
    // unless replace; closes it. The path taken, or empty with errno set.
    QString finish(const QString& finalPath, bool replace);
    // Closes it; an empty partial made by this item goes again.
    void close();
    // Closes it and deletes it, whatever it holds.
    void discard();

private:
    void release();

    int fd_ = -1;
    QString path_;
    bool created_ = false;
};
