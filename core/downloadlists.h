#pragma once

// Download lists as both programs see them: a list is the files
// "<Data>/<name>.*" of the user's own Data folder and, while the download
// manager runs it, a named lock. Both programs find the folder and build
// the lock's name here, so the browser probes exactly the lock a running
// download manager holds.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's own folder of download lists, their logs and status pages and
// the playlists saved beside them: "Z5/Data" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), never the program folder, which
// another user may share or nobody may write.
QString DownloadDataFolder();

// Makes the Data folder when it is missing (mode 0700, its parents as the
// user's other folders) and closes an existing one to everyone else. False
// when it cannot be made or is not a folder of the user's own.
bool MakeDownloadDataFolder();

// Creates an empty file of the user's only (0600) when it is missing, as a
// stop request or its answer; false when it cannot be made.
bool CreatePrivateMarkFile(const QString& path);

// A list name that names files of "Data" and nothing else: not empty, at
// most 200 characters, no "/", "\", ".." or control character.
bool IsSafeListName(const QString& name);

// The name of the lock a download manager holds while it runs the list:
// "Z5DownLoad list " and the list's base in the Data folder's canonical
// path.
QString DownloadListLockName(const QString& listName);

// True while some process holds the list's lock (taken, then released at
// once when it was free).
bool IsDownloadListRunning(const QString& listName);

// The endings of a list's files after its name, in the order a stop
// deletes them.
const QStringList& DownloadListSuffixes();

// A file name a download list leaves in "Data": a time name
// ("mmdd hhmmAM", then optionally " - " and a playlist's name, then
// optionally " (n)") followed by one of the list suffixes.
bool IsDownloadListFileName(const QString& fileName);

// The attribute a partial file of a list's item carries: the tag of its list.
inline constexpr const char* kPartialListAttribute = "user.z5.list";
// The tag of the list the partial files of its items carry.
QByteArray DownloadListPartialTag(const QString& listName);

// Removes the partial files ("<name>~~~") the items of the list left in
// their folders: only plain files of the user's that carry the list's tag,
// nothing else. Reads the list's folders from its ".Z5P" in "Data", so it
// runs before that file goes. The number of files removed.
int RemoveDownloadListPartials(const QString& listName);

// The status frameset of the list whose files start with listBase: three
// frames F1-F3 showing listBase & "F1.HTM" to "F3.HTM".
QByteArray DownloadStatusFrameset(const QString& listBase);
