#include "platform/base/paths.h"

#include "qtprinters.h"
#include "testenv.h"
#include "twousers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

TEST(Paths, BackslashPathsFindNamesWhateverTheirCase)
{
    const QString root = testenv::freshDir(QStringLiteral("prog"));
    QDir(root).mkpath(QStringLiteral("Help/Sub"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/Help/Index.htm"), "x"));
    const QString r = QString(root).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const struct { QString in; QString out; } cases[] = {
        {r + QStringLiteral("\\HELP\\index.HTM"), root + QStringLiteral("/Help/Index.htm")},
        {r + QStringLiteral("\\help\\sub"), root + QStringLiteral("/Help/Sub")},
        {r + QStringLiteral("\\Help\\New File.txt"), root + QStringLiteral("/Help/New File.txt")},
        {r + QStringLiteral("\\NOPE\\Index.htm"), root + QStringLiteral("/NOPE/Index.htm")},
        {root + QStringLiteral("/HELP/Index.htm"), root + QStringLiteral("/Help/Index.htm")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::paths::toLocal(c.in), c.out) << c.in.toStdString();
}

TEST(Paths, ProgramFolderCanBeRedirected)
{
    platform::paths::setProgramFolder(QStringLiteral("/opt/x/"));
    EXPECT_EQ(platform::paths::programFolder(), QStringLiteral("/opt/x"));
    platform::paths::setProgramFolder(QString());
    EXPECT_EQ(platform::paths::programFolder(), QCoreApplication::applicationDirPath());
}

// A relative path in an XDG variable or TMPDIR is ignored: the single
// folders are taken from the environment, the relative entries of the search
// lists dropped, and what is absolute kept as it is.
TEST(Paths, RelativeFolderVariablesAreTakenFromTheEnvironment)
{
    const struct {
        const char* name;
        QByteArray before;
        std::optional<QByteArray> after; // nullopt: no longer set
    } cases[] = {
        {"XDG_DATA_HOME", "reldata", std::nullopt},
        {"XDG_CONFIG_HOME", "./conf", std::nullopt},
        {"XDG_CACHE_HOME", "~/cache", std::nullopt},
        {"XDG_STATE_HOME", "/abs/state", "/abs/state"},
        {"XDG_RUNTIME_DIR", "run", std::nullopt},
        {"XDG_DATA_DIRS", "/usr/share:rel:/opt/share:", "/usr/share:/opt/share"},
        {"XDG_CONFIG_DIRS", "rel:other", std::nullopt},
        {"TMPDIR", "tmp", std::nullopt},
    };
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const auto& c : cases) {
        saved.emplace_back(c.name, qgetenv(c.name));
        qputenv(c.name, c.before);
    }
    EXPECT_TRUE(platform::paths::folderVariable("XDG_DATA_HOME").isEmpty());
    EXPECT_EQ(platform::paths::folderVariable("XDG_STATE_HOME"), QStringLiteral("/abs/state"));
    platform::paths::ignoreRelativeFolderVariables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qEnvironmentVariableIsSet(c.name), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(qgetenv(c.name), *c.after);
        }
    }
    for (const auto& [name, value] : saved)
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

TEST(Paths, TheTemporaryFolderIsPrivate)
{
    const QString t = platform::paths::privateTempFolder();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.startsWith(QDir::tempPath()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(t).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder of that name that is a link planted by someone else is refused.
    QDir(t).removeRecursively();
    ASSERT_TRUE(QFile::link(QDir::tempPath(), t));
    EXPECT_TRUE(platform::paths::privateTempFolder().isEmpty());
    QFile::remove(t);
    EXPECT_EQ(platform::paths::privateTempFolder(), t);
}

// A relative TMPDIR names no folder of its own: the private folder is made
// in the system's temporary folder, never below the current folder, even
// where the name leads to a folder there.
TEST(Paths, ARelativeTmpdirLeavesThePrivateFolderInTheSystemsTemporaryFolder)
{
    const QString startedIn = testenv::freshDir(QStringLiteral("started-in"));
    ASSERT_TRUE(QDir(startedIn).mkpath(QStringLiteral("rel")));
    const QString systemOwn = QFileInfo(QStringLiteral("/tmp")).canonicalFilePath() + QStringLiteral("/.private-")
                              + QString::number(::getuid());
    const bool existed = QFileInfo::exists(systemOwn);
    const QString before = QDir::currentPath();
    const QByteArray tmpDir = qgetenv("TMPDIR");
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    qputenv("TMPDIR", "rel");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString got = platform::paths::privateTempFolder();
    QDir::setCurrent(before);
    for (const auto& [name, value] : {std::pair{"TMPDIR", tmpDir}, std::pair{"XDG_RUNTIME_DIR", runtimeDir}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    EXPECT_EQ(got, systemOwn);
    EXPECT_TRUE(QDir(startedIn + QStringLiteral("/rel")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    if (!existed)
        QDir().rmdir(systemOwn);
}

TEST(Paths, AFolderAnotherUserControlsIsNeverUsed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    const auto f = twousers::makeFolders();
    ASSERT_TRUE(f.has_value());
    const QString own = QLatin1Char('/') + twousers::privateName();
    const struct {
        const char* what;
        QString tmpDir;
        std::optional<QString> runtimeDir;
        QString expected;
    } cases[] = {
        {"a sticky folder as /tmp", f->sticky, f->runtime, f->sticky + own},
        {"the other user's folder", f->othersOwn, f->runtime, f->runtime + own},
        {"a folder anyone may rename in", f->worldWritable, f->runtime, f->runtime + own},
        {"a link planted in its place", f->linkPlanted, f->runtime, f->runtime + own},
        {"a folder of the other user's planted in its place", f->folderPlanted, f->runtime, f->runtime + own},
        {"the user's own folder inside the other user's", f->belowOthers, f->runtime, f->runtime + own},
        {"a runtime folder of the other user's too", f->othersOwn, f->othersRuntime, QString()},
        {"no runtime folder", f->worldWritable, std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> runtime =
            c.runtimeDir ? std::optional<QByteArray>(QFile::encodeName(*c.runtimeDir)) : std::nullopt;
        const auto got = twousers::runAsUser({{"TMPDIR", QFile::encodeName(c.tmpDir)}, {"XDG_RUNTIME_DIR", runtime}},
                                             [] { return platform::paths::privateTempFolder().toUtf8(); });
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->toStdString(), c.expected.toStdString()) << c.what;
        struct stat st {};
        if (!c.expected.isEmpty() && got == c.expected.toUtf8()) {
            EXPECT_EQ(::lstat(QFile::encodeName(c.expected).constData(), &st), 0) << c.what;
            EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == twousers::kUser && (st.st_mode & 0777) == 0700) << c.what;
        }
        for (const QString& folder : f->others())
            EXPECT_EQ(twousers::entriesOwnedBy(folder, twousers::kUser).join(QLatin1Char(' ')).toStdString(), "")
                << c.what;
        EXPECT_TRUE(QDir(f->belowOthers).isEmpty()) << c.what;
    }
}
