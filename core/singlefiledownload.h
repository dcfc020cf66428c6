#pragma once

// The download manager's single-file form: Tool/Z5DownLoad.exe fetches one
// address into one target path, given as its one argument
// "<address>|||||<target>". The media player hands a playing Net item over
// this way, and the tab browsers a file a page asks to download.

#include <QString>
#include <QStringList>

#include <optional>

// One plain file name: not empty, not "." or "..", no "/" and no control
// character.
bool IsPlainFileName(const QString& name);

// The path of the plain file name inside the absolute folder; nullopt when
// the folder is not absolute or the name is not plain.
std::optional<QString> TargetInFolder(const QString& folder, const QString& name);

// The download manager of the program folder.
QString SingleFileDownloadProgram();
// Its argument for the address and the target path.
QStringList SingleFileDownloadArguments(const QString& address, const QString& target);

// True while the process a hand-off started still runs.
bool DownloadProcessRuns(qint64 pid);
