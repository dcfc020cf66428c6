#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace testenv {

// Home, settings, data, cache, runtime and temporary folders all below
// root, for a program run outside the test runner's private home (a
// benchmark): nothing it writes reaches the user's own. Call before the
// application is made.
inline void useHomeBelow(const QString& root)
{
    for (const char* sub : {"home", "config", "data", "cache", "tmp", "prog"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/tmp")));
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));
    QFile::setPermissions(root + QStringLiteral("/tmp"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// While it lives, the programs' resolver (this process's, and those it
// starts) gives these names these addresses: the test-only setting
// PLATFORM_HOST_MAP ("name=address[,address] ..."), ahead of what it held.
class HostMap {
public:
    explicit HostMap(const QByteArray& names) : saved_(qgetenv("PLATFORM_HOST_MAP"))
    {
        qputenv("PLATFORM_HOST_MAP", saved_.isEmpty() ? names : names + ' ' + saved_);
    }
    ~HostMap() { qputenv("PLATFORM_HOST_MAP", saved_); }
    HostMap(const HostMap&) = delete;
    HostMap& operator=(const HostMap&) = delete;

private:
    QByteArray saved_;
};

// A fresh folder below the test's private temporary home.
inline QString freshDir(const QString& name)
{
    QDir root(QDir::tempPath());
    const QString path = root.filePath(name);
    QDir(path).removeRecursively();
    root.mkpath(name);
    return path;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Copies the files and folders below from into to (made when missing).
inline void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Environment variables set for as long as the object lives, each given
// back its value (or unset again) after.
class EnvironmentChange {
public:
    EnvironmentChange() = default;
    ~EnvironmentChange()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second.isNull() ? qunsetenv(it->first) : qputenv(it->first, it->second);
    }
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

    void set(const char* name, const QString& value)
    {
        save(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name) { saved_.emplace_back(name, qgetenv(name)); }

    std::vector<std::pair<const char*, QByteArray>> saved_;
};

// While it lives, the user's documents folder (QStandardPaths) is folder:
// a configuration folder of its own names it. The registry follows the
// configuration folder too, so keep it to calls that read no settings.
class DocumentsAt {
public:
    explicit DocumentsAt(const QString& folder)
    {
        const QString config = freshDir(QStringLiteral("documents-config"));
        writeFile(config + QStringLiteral("/user-dirs.dirs"),
                  "XDG_DOCUMENTS_DIR=\"" + folder.toUtf8() + "\"\n");
        environment_.set("XDG_CONFIG_HOME", config);
    }

private:
    EnvironmentChange environment_;
};

// While it lives, this process has a home of its own, as the test runner
// gives each test (tests/isolate): HOME and the XDG data, configuration,
// cache and state folders are fresh folders of a temporary folder, removed
// after. A test that makes one reads no settings or data of the user's or
// of an earlier run, and writes none of his, also when run by hand. The
// temporary folders stay as they are, so that the tests acting as two users
// still find theirs open to both.
class FreshHome {
public:
    FreshHome()
    {
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", "/home"},
            {"XDG_CONFIG_HOME", "/config"},
            {"XDG_DATA_HOME", "/data"},
            {"XDG_CACHE_HOME", "/cache"},
            {"XDG_STATE_HOME", "/state"},
        };
        for (const auto& [name, sub] : folders) {
            QDir().mkpath(root_.path() + QLatin1String(sub));
            environment_.set(name, root_.path() + QLatin1String(sub));
        }
    }

private:
    QTemporaryDir root_;
    EnvironmentChange environment_;
};

// While it lives, the desktop's programs and their associations are looked
// for in fresh folders below the test's temporary home (the XDG data and
// configuration folders and their search lists), empty until the test puts
// entries there: no program of the machine or of the user is found. The
// registry follows the configuration folder too.
class FreshDesktop {
public:
    FreshDesktop() : root_(freshDir(QStringLiteral("desktop")))
    {
        const std::pair<const char*, const char*> folders[] = {
            {"XDG_DATA_HOME", "/data"},
            {"XDG_DATA_DIRS", "/data-dirs"},
            {"XDG_CONFIG_HOME", "/config"},
            {"XDG_CONFIG_DIRS", "/config-dirs"},
        };
        for (const auto& [name, sub] : folders) {
            QDir().mkpath(root_ + QLatin1String(sub));
            environment_.set(name, root_ + QLatin1String(sub));
        }
        environment_.unset("XDG_CURRENT_DESKTOP");
    }

    // The user's folder of desktop entries and his configuration folder,
    // where association lists go.
    QString applications() const { return root_ + QStringLiteral("/data/applications"); }
    QString config() const { return root_ + QStringLiteral("/config"); }

private:
    QString root_;
    EnvironmentChange environment_;
};

// Processes events until done() holds or ms milliseconds have passed;
// false when the time ran out.
template <typename F>
bool waitFor(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Collects what this process writes to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() : path_(QDir::tempPath() + QStringLiteral("/stderr-capture.txt"))
    {
        fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What was written so far; the capture goes on.
    QString text() const
    {
        fflush(stderr);
        return QString::fromLocal8Bit(readFile(path_));
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    QString path_;
    int saved_ = -1;
};

} // namespace testenv
