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

#include "platform/net/resumerule.h"

#include <QByteArray>
#include <QString>

struct RunState;

// Where the tag of the item that made a partial is kept, on the file itself.
inline constexpr const char* kPartialOwnerAttribute = "user.z5.item";
// Where what the partial was fetched with is kept, on the file itself.
inline constexpr const char* kPartialValidatorAttribute = platform::net::kResumeValidatorAttribute;
inline constexpr const char* kPartialTotalAttribute = platform::net::kResumeTotalAttribute;

// What a partial's bytes were fetched with; bytes of another answer are
// added to it only as platform/net/resumerule.h says.
using PartialOrigin = platform::net::ResumeOrigin;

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

    // The errno of the first of its marks (its owner's and list's tags, its
    // origin) that could not be set since it was opened, else 0. A partial
    // without its marks is never taken up again, so it is not kept: close()
    // deletes it.
    int markError() const { return markError_; }

    // Gives the complete file finalPath, or the first free "<name> (n).<ext>"
    // unless replace; closes it. The path taken, or empty with errno set.
    QString finish(const QString& finalPath, bool replace);
    // Closes it; an empty partial made by this item goes again.
    void close();
    // Closes it and deletes it, whatever it holds.
    void discard();

private:
    // Sets a mark on the open file, noting the first that fails.
    void mark(const char* name, const QByteArray& value);
    void release();

    int fd_ = -1;
    QString path_;
    bool created_ = false;
    int markError_ = 0;
};
