#pragma once

// The user's Data folder of download lists, as both programs find it,
// emptied for a test: the tests of one program share their home.

#include "core/downloadlists.h"

#include "testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace testenv {

inline QString freshDataFolder()
{
    QDir(DownloadDataFolder()).removeRecursively();
    MakeDownloadDataFolder();
    return DownloadDataFolder();
}

// A file of the Data folder.
inline QString dataFile(const QString& name)
{
    return DownloadDataFolder() + QLatin1Char('/') + name;
}

// The user's data folder ($XDG_DATA_HOME) at a fresh folder of that name
// while the object lives (a name with a blank or a non-ASCII letter).
class DataHomeAt {
public:
    explicit DataHomeAt(const QString& name) : saved_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(freshDir(name)));
    }
    ~DataHomeAt() { qputenv("XDG_DATA_HOME", saved_); }
    DataHomeAt(const DataHomeAt&) = delete;
    DataHomeAt& operator=(const DataHomeAt&) = delete;

private:
    QByteArray saved_;
};

} // namespace testenv
