// Handing a list to the download manager and the commands of its status
// page, with a stand-in download manager that writes down its arguments.

#include "downloadsfixture.h"
#include "nginxserver.h"
#include "twousers.h"

#include "core/downloadlists.h"
#include "downloads/downloadlistnames.h"
#include "core/globals.h"
#include "core/language.h"
#include "platform/base/namedlock.h"

#include <QRegularExpression>
#include <QUrl>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const QString kValue = "Z5_DOWNLOADLIST";

QString listed()
{
    return ReadZ5Setting(HiveCurrentUser, kValue, QString());
}

} // namespace

using HandOff = DownloadsWindow;

TEST_F(HandOff, WritesTheListStartsTheManagerAndShowsItsStatus)
{
    fill(ListKind::DownloadFile, {{"a,b.bin", "http://h/a,b.bin", "http://h/", "/dl"},
             {"\"q\".bin", "http://h/q.bin", "", "/dl"},
             {"c.bin", "http://h/c.bin", "", "/dl"}});
    downloadOptions(ListKind::DownloadFile) = "011000";
    window->ListDelayTime[ListKindIndex(ListKind::DownloadFile)] = 2.5f;
    services.Lists().ChooseList(ListKind::DownloadFile);
    fakes.currentTabBlank = false;
    downloads->StartListDownload(ListKind::DownloadFile, true, 1);

    const QStringList names = ListedDownloadLists(listed());
    ASSERT_EQ(names.size(), 1);
    const QString name = names[0];
    EXPECT_TRUE(QRegularExpression("^\\d{4} \\d{4}(AM|PM)$").match(name).hasMatch()) << name.toStdString();
    const QString file = QString::fromUtf8(testenv::readFile(data(name + ".Z5P")));
    EXPECT_EQ(file, "6\r\n1\r\n2.5\r\n011000\r\n\r\n\r\n\r\n\r\n"
                    "\"a,b.bin\",\"http://h/a,b.bin\",http://h/,/dl,\r\n"
                    "\"\"\"q\"\".bin\",http://h/q.bin,,/dl,\r\n"
                    "c.bin,http://h/c.bin,,/dl,\r\n");
    ASSERT_TRUE(waitForStarts(1));
    EXPECT_EQ(starts(), QList<QStringList>{{name + "||||||||||0"}});
    EXPECT_EQ(rows(ListKind::DownloadFile).count(), 0) << "the whole list was handed";
    EXPECT_TRUE(fakes.calls.contains("OpenNewTab"));
    // The frameset stands in when the manager has not written its own in time.
    const QString shown = "NavigateCurrentTab(" + QUrl::fromLocalFile(data(name + ".HTM")).toString(QUrl::FullyEncoded) + ")";
    ASSERT_TRUE(testenv::waitFor([&] { return fakes.calls.contains(shown); }, 10000)) << "the status page never showed";
    EXPECT_TRUE(QFile::exists(data(name + ".HTM")));
}

TEST_F(HandOff, NamesNeverClashAndTheSettingsKeepTen)
{
    fill(ListKind::DownloadFile, {{"f", "http://h/f", "", "/dl"}});
    services.Lists().ChooseList(ListKind::DownloadFile);
    states().MarkSavedTo(ListKind::DownloadFile, "/lists/a|b #1 %20 é.z5p");
    for (int i = 0; i < 3; ++i)
        downloads->StartListDownload(ListKind::DownloadFile, true, 2); // from the second item: the list stays
    QStringList names = ListedDownloadLists(listed());
    ASSERT_EQ(names.size(), 3);
    // Within one minute the names are numbered; never two the same.
    const QRegularExpression form("^\\d{4} \\d{4}(AM|PM) - a_b #1 %20 é( \\([23]\\))?$");
    for (const QString& n : names) {
        EXPECT_TRUE(form.match(n).hasMatch()) << n.toStdString();
        EXPECT_EQ(names.count(n), 1);
        EXPECT_TRUE(QFile::exists(data(n + ".Z5P"))) << n.toStdString();
    }
    EXPECT_EQ(rows(ListKind::DownloadFile).count(), 1);
    const QString oldest = names[2];
    for (int i = 0; i < 9; ++i)
        downloads->StartListDownload(ListKind::DownloadFile, false, 1);
    names = ListedDownloadLists(listed());
    EXPECT_EQ(names.size(), 10);
    EXPECT_FALSE(names.contains(oldest));
    ASSERT_TRUE(waitForStarts(12));
}

TEST_F(HandOff, ItemsWithoutAnAbsoluteFolderAskForTheSetUpFirst)
{
    services.Lists().ChooseList(ListKind::DownloadFile);
    const struct {
        const char* what;
        QString typed; // "" cancels the dialog
        bool offline;
        bool handed;
        int messages;
    } cases[] = {
        {"cancelled", "", false, false, 0},
        {"a folder chosen", "/dl", false, true, 0},
        {"Offline without a folder", "", true, false, 1},
    };
    for (const auto& c : cases) {
        rows(ListKind::DownloadFile).clear();
        fill(ListKind::DownloadFile, {{"f", "http://h/f", "", "relative"}});
        downloadOptions(ListKind::DownloadFile) = "010000";
        SaveZ5Setting(HiveCurrentUser, kValue, QString());
        prompts.clear();
        testenv::whenActive<QWidget>([&](QWidget& w) {
            if (c.typed.isEmpty() && !c.offline) {
                clickControl(w, "cmdButton1(1)");
                return;
            }
            w.findChild<QLineEdit*>("TxtSelectedDir")->setText(c.typed);
            if (c.offline)
                clickControl(w, "Check1(0)");
            clickControl(w, "cmdButton1(0)");
        });
        downloads->StartListDownload(ListKind::DownloadFile, true, 1);
        EXPECT_EQ(listed().isEmpty(), !c.handed) << c.what;
        EXPECT_EQ(messages().size(), c.messages) << c.what;
    }
}

// The lists are the user's own: written into the Data folder of his data
// folder (0700, a folder left open to others is closed), each file his
// only, and nothing into the program folder.
TEST_F(HandOff, TheListAndItsPageAreTheUsersOwnAndTheProgramFolderIsNotWritten)
{
    const QString folder = testenv::freshDataFolder();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QStringList before = QDir(prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    fill(ListKind::DownloadFile, {{"f", "http://h/f?token=secret", "", "/dl"}});
    services.Lists().ChooseList(ListKind::DownloadFile);
    downloads->StartListDownload(ListKind::DownloadFile, true, 1);
    const QStringList names = ListedDownloadLists(listed());
    ASSERT_EQ(names.size(), 1);
    ASSERT_TRUE(testenv::waitFor([&] { return QFile::exists(data(names[0] + ".HTM")); }, 10000));
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 01000u;
    };
    EXPECT_EQ(mode(folder), 0700u);
    for (const char* suffix : {".Z5P", ".HTM"})
        EXPECT_EQ(mode(data(names[0] + suffix)), 0600u) << suffix;
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_PAUSE", 1, QUrl::fromLocalFile(data(names[0] + ".HTM")).toString());
    EXPECT_FALSE(QFile::exists(data(names[0] + ".Z5C1"))) << "no run to ask";
    platform::NamedLock run(DownloadListLockName(names[0]));
    ASSERT_TRUE(run.tryLock());
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_PAUSE", 1, QUrl::fromLocalFile(data(names[0] + ".HTM")).toString());
    EXPECT_EQ(mode(data(names[0] + ".Z5C1")), 0600u);
    QStringList after = QDir(prog).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.removeAll("started.txt"); // the stand-in download manager's record
    EXPECT_EQ(after, before);
}

// A list that cannot be written is told, with the folder it was meant for,
// and nothing is handed.
TEST_F(HandOff, AListThatCannotBeWrittenIsTold)
{
    const struct {
        const char* what;
        std::function<bool(const QString& folder)> block;
    } cases[] = {
        {"a file in the Data folder's place", [](const QString& folder) { return testenv::writeFile(folder, "x"); }},
        {"a link in its place", [](const QString& folder) {
             return QFile::link(testenv::freshDir(QStringLiteral("elsewhere")), folder);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = testenv::freshDataFolder();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(c.block(folder));
        rows(ListKind::DownloadFile).clear();
        fill(ListKind::DownloadFile, {{"f", "http://h/f", "", "/dl"}});
        SaveZ5Setting(HiveCurrentUser, kValue, QString());
        prompts.clear();
        downloads->StartListDownload(ListKind::DownloadFile, true, 1);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(GetLangString("MESSAGE", "9130", "x"))) << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].endsWith(folder)) << messages()[0].toStdString();
        EXPECT_EQ(listed(), QString());
        EXPECT_EQ(rows(ListKind::DownloadFile).count(), 1) << "the list stays in the pane";
        QFile::remove(folder);
    }
    QTest::qWait(300);
    EXPECT_TRUE(starts().isEmpty());
}

TEST_F(HandOff, ADownloadManagerThatCannotStartIsToldWithItsCommand)
{
    const QString manager = prog + "/Tool/Z5DownLoad.exe";
    ASSERT_TRUE(QFile::remove(manager));
    fill(ListKind::DownloadFile, {{"f", "http://h/f", "", "/dl"}});
    downloads->StartListDownload(ListKind::DownloadFile, true, 1);
    const QStringList names = ListedDownloadLists(listed());
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(messages(), QStringList{"This program could not be started:\n" + manager + "\n" + names[0] + "||||||||||0"});
}

// Two users of one program folder that neither may write each hand a list
// to the real download manager, which fetches it: each list, its log and
// its status pages are in the user's own Data folder, and neither user can
// read the other's.
TEST_F(HandOff, TwoUsersOfAReadOnlyProgramFolderEachDownloadAListTheOtherCannotRead)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "acting as two users needs root";
    ASSERT_TRUE(twousers::makeFolders()); // the test's folders are opened to both users
    const QString root = testenv::freshDir(QStringLiteral("shared"));
    const QString program = root + "/Z5";
    ASSERT_TRUE(twousers::makeFolder(root, 0, 0755));
    // The program folder as installed: root's, with the download manager.
    const QString stage = QStringLiteral(Z5_STAGE_DIR);
    for (const QString& sub : {QString("Tool"), QString("Language"), QString("Common")})
        ASSERT_TRUE(twousers::makeFolder(program + "/" + sub, 0, 0755));
    ASSERT_TRUE(QFile::copy(stage + "/Tool/Z5DownLoad.exe", program + "/Tool/Z5DownLoad.exe"));
    ASSERT_TRUE(QFile::copy(stage + "/Language/English.ini", program + "/Language/English.ini"));
    for (const QString& lib : QDir(stage).entryList({"*.so"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(stage + "/" + lib, program + "/" + lib));
    ASSERT_TRUE(testenv::writeFile(program + "/Z5.exe", ""));
    for (const QString& file : QDir(program).entryList(QDir::Files) + QStringList{"Tool/Z5DownLoad.exe", "Language/English.ini"})
        ASSERT_EQ(::chmod(QFile::encodeName(program + "/" + file).constData(), file.endsWith(".exe") ? 0755 : 0644), 0);
    ASSERT_TRUE(twousers::makeFolder(program, 0, 0755));
    platform::paths::setProgramFolder(program);
    const QString www = testenv::freshDir(QStringLiteral("www"));
    ASSERT_TRUE(testenv::writeFile(www + "/f.bin", QByteArray(20000, 'f')));
    testenv::NginxServer nginx;
    ASSERT_TRUE(nginx.start(www));

    struct User {
        uid_t uid;
        QString home;
        QString name; // of the list handed
        QStringList files; // the list's files in the user's Data folder
    };
    std::vector<User> users{{twousers::kUser, root + "/first", {}, {}}, {twousers::kOther, root + "/second", {}, {}}};
    const auto envOf = [](const User& u) {
        return QList<twousers::EnvVar>{{"HOME", QFile::encodeName(u.home)},
                                       {"XDG_CONFIG_HOME", QFile::encodeName(u.home + "/config")},
                                       {"XDG_DATA_HOME", QFile::encodeName(u.home + "/data")},
                                       {"TMPDIR", QFile::encodeName(u.home + "/tmp")},
                                       {"XDG_RUNTIME_DIR", QFile::encodeName(u.home + "/tmp")}};
    };
    for (User& u : users) {
        SCOPED_TRACE(u.uid);
        for (const QString& sub : {QString(), QString("/config"), QString("/data"), QString("/tmp"), QString("/target")})
            ASSERT_TRUE(twousers::makeFolder(u.home + sub, u.uid, 0700));
        const QString target = u.home + "/target";
        const auto got = twousers::runAs(u.uid, envOf(u), [&] {
            platform::registry::resetCache();
            SaveZ5Setting(HiveLocalMachine, "Z5_APPLICATIONPATH", program);
            rows(ListKind::DownloadFile).clear();
            fill(ListKind::DownloadFile, {{"f.bin", nginx.base() + "/f.bin?token=" + QString::number(u.uid), "", target}});
            services.Lists().ChooseList(ListKind::DownloadFile);
            prompts.clear();
            downloads->StartListDownload(ListKind::DownloadFile, true, 1);
            const QString name = ListedDownloadLists(listed()).value(0);
            // The run ends once the file is fetched and logged.
            const bool ran = !name.isEmpty() && testenv::waitFor([&] {
                return QFileInfo(target + "/f.bin").size() == 20000 && !IsDownloadListRunning(name) &&
                       !testenv::readFile(testenv::dataFile(name + ".LOG")).isEmpty();
            }, 60000);
            return (name + "\n" + (ran ? "ran" : "did not run") + "\n" + prompts.join("|")).toUtf8();
        });
        ASSERT_TRUE(got.has_value());
        const QStringList lines = QString::fromUtf8(*got).split('\n');
        ASSERT_EQ(lines.size(), 3) << got->toStdString();
        u.name = lines[0];
        EXPECT_FALSE(u.name.isEmpty());
        EXPECT_EQ(lines[1], "ran");
        EXPECT_EQ(lines[2], "") << "nothing was told";
        const QString data = u.home + "/data/Z5/Data";
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, u.uid);
        for (const QString& suffix : {QString(".Z5P"), QString(".LOG"), QString(".HTM"), QString("F1.HTM"),
                                      QString("F2.HTM"), QString("F3.HTM")}) {
            const QString file = data + "/" + u.name + suffix;
            u.files << file;
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << suffix.toStdString();
            EXPECT_EQ(st.st_mode & 07777, 0600u) << suffix.toStdString();
            EXPECT_EQ(st.st_uid, u.uid) << suffix.toStdString();
        }
        EXPECT_TRUE(testenv::readFile(data + "/" + u.name + ".Z5P").contains("token="));
    }
    // Each user tries to read the other's files.
    for (const User& u : users) {
        const User& other = u.uid == users[0].uid ? users[1] : users[0];
        const auto read = twousers::runAs(u.uid, envOf(u), [&other] {
            QByteArray out;
            for (const QString& file : other.files) {
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    out += QFile::encodeName(file) + " ";
            }
            return out;
        });
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->toStdString(), "") << "read by " << u.uid;
    }
    EXPECT_TRUE(twousers::entriesOwnedBy(program, twousers::kUser).isEmpty());
    EXPECT_TRUE(twousers::entriesOwnedBy(program, twousers::kOther).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(program + "/Data"));
}

using StatusPage = DownloadsWindow;

namespace {

QString pageOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

TEST_F(StatusPage, PauseAndResumeKeepOneRunPerList)
{
    const QString name = "0301 0905AM - a|b #1 %20 é";
    testenv::writeFile(data(name + ".Z5P"), "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\n");
    const QString page = pageOf(data(name + ".HTM"));
    platform::NamedLock run(DownloadListLockName(name));
    ASSERT_TRUE(run.tryLock());

    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_pause", 3, page);
    EXPECT_TRUE(QFile::exists(data(name + ".Z5C1")));
    // While the run holds the list, or its pause is not answered, resumes do nothing.
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_RESUME", 3, page);
    run.unlock();
    EXPECT_TRUE(downloads->statusCommands().PauseAsked(name));
    testenv::writeFile(data(name + ".Z5C2"), "");
    // A double click: the second resume comes while the first one starts.
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(
            window->window(), [&] { downloads->HandlePageEvent("EVENT:Z5_DLSTAT_RESUME", 3, page); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitForStarts(1));
    QTest::qWait(300);
    EXPECT_EQ(starts(), QList<QStringList>{{name + "||||||||||1"}});
    EXPECT_FALSE(QFile::exists(data(name + ".Z5C1"))) << "a stale stop request would end the new run";
    EXPECT_FALSE(downloads->statusCommands().PauseAsked(name));

    // A pause of a run that had already ended does not hold later resumes.
    QTest::qWait(400); // the started run would hold the list by now
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_PAUSE", 3, page);
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_RESUME", 3, page);
    ASSERT_TRUE(waitForStarts(2));
}

// A page may show a state its list has left: each command looks at the
// run first. A command that no longer fits is told, or asked about in the
// words that fit; nothing is done without them.
TEST_F(StatusPage, ACommandThatNoLongerFitsTheRunIsToldOrAskedInItsWords)
{
    const QString name = "0301 0905AM - stale";
    const QString page = pageOf(data(name + ".HTM"));
    const QString cancel = GetLangString("MESSAGE", "9048", "x");
    const QString cancelRunning = GetLangString("MESSAGE", "9132", "x");
    const struct {
        const char* what;
        const char* command;
        bool held;      // a run holds the list
        bool pausing;   // this window asked it to pause
        QString message;
        int starts;     // runs started
        bool stopAsked; // a stop request left for the run
    } cases[] = {
        {"Cancel of a running list", "STOP", true, false, cancelRunning, 0, false},
        {"Cancel of a stopped list", "STOP", false, false, cancel, 0, false},
        {"Pause of a list no run holds", "PAUSE", false, false, GetLangString("MESSAGE", "9133", "x"), 0, false},
        {"Pause of a running list", "PAUSE", true, false, QString(), 0, true},
        {"Resume of a running list", "RESUME", true, false, GetLangString("MESSAGE", "9135", "x"), 0, false},
        {"Resume of a list still stopping", "RESUME", true, true, GetLangString("MESSAGE", "9134", "x"), 0, true},
        {"Resume of a stopped list", "RESUME", false, false, QString(), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::freshDataFolder();
        QFile::remove(prog + "/started.txt");
        for (const QString& suffix : {QString(".Z5P"), QString(".LOG"), QString(".HTM")})
            testenv::writeFile(data(name + suffix), "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\n");
        SaveZ5Setting(HiveCurrentUser, kValue, "|" + name);
        downloads->ListPauseAcknowledged(name);
        platform::NamedLock run(DownloadListLockName(name));
        if (c.held) {
            ASSERT_TRUE(run.tryLock());
        }
        if (c.pausing)
            downloads->HandlePageEvent("EVENT:Z5_DLSTAT_PAUSE", 1, page);
        prompts.clear();
        answers = {2}; // questions answered No
        downloads->HandlePageEvent(QStringLiteral("EVENT:Z5_DLSTAT_") + c.command, 1, page);
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(QFile::exists(data(name + ".Z5P"))) << "the list stays";
        EXPECT_EQ(listed(), "|" + name);
        EXPECT_EQ(QFile::exists(data(name + ".Z5C1")), c.stopAsked);
        if (c.starts) {
            ASSERT_TRUE(waitForStarts(c.starts));
        }
        QTest::qWait(200);
        EXPECT_EQ(starts().size(), c.starts);
    }
}


TEST_F(StatusPage, StopDeletesExactlyThatListAndCloseOnlyClosesItsTab)
{
    const QString name = "0301 0905AM";
    const QString sibling = "0301 0905AM - Music";
    for (const QString& n : {name, sibling})
        for (const QString& suffix : DownloadListSuffixes())
            testenv::writeFile(data(n + suffix), "x");
    testenv::writeFile(data("Music.z5p"), "1\r\n");
    SaveZ5Setting(HiveCurrentUser, kValue, "|" + sibling + "|" + name);
    fakes.tabBrowsers = {0, 4, 7};
    const QString page = pageOf(data(name + ".HTM"));

    answers = {2};
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_STOP", 7, page);
    EXPECT_TRUE(QFile::exists(data(name + ".Z5P"))) << "No keeps the list";
    answers = {3};
    fakes.calls.clear();
    downloads->HandlePageEvent("event:z5_dlstat_stop", 7, page);
    EXPECT_EQ(messages().last(), "Are you sure you want to cancel download ?");
    EXPECT_TRUE(fakes.calls.contains("CloseTab(2)")) << fakes.calls.join(" ").toStdString();
    EXPECT_EQ(listed(), "|" + sibling);
    for (const QString& suffix : DownloadListSuffixes()) {
        EXPECT_FALSE(QFile::exists(data(name + suffix))) << suffix.toStdString();
        EXPECT_TRUE(QFile::exists(data(sibling + suffix))) << suffix.toStdString();
    }
    EXPECT_TRUE(QFile::exists(data("Music.z5p")));

    fakes.calls.clear();
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_CLOSE", 4, pageOf(data(sibling + ".HTM")));
    EXPECT_EQ(fakes.calls, QStringList{"CloseTab(1)"});
    EXPECT_TRUE(QFile::exists(data(sibling + ".Z5P")));
}

TEST_F(StatusPage, OtherPagesChangeNothing)
{
    const QString name = "0301 0905AM";
    for (const QString& suffix : DownloadListSuffixes())
        testenv::writeFile(data(name + suffix), "x");
    QDir().mkpath(prog + "/Help");
    answers = {3, 3, 3, 3, 3};
    for (const QString& page : {QString("http://127.0.0.1:1/0301 0905AM.HTM"), pageOf(prog + "/Help/0301 0905AM.HTM"),
                                pageOf(data(name + ".htm")), pageOf(data("../" + name + ".HTM")),
                                pageOf(platform::paths::privateTempFolder() + "/~Z5_1234561.htm"), QString()}) {
        downloads->HandlePageEvent("EVENT:Z5_DLSTAT_STOP", 1, page);
        downloads->HandlePageEvent("EVENT:Z5_DLSTAT_PAUSE", 1, page);
    }
    EXPECT_TRUE(messages().isEmpty());
    for (const QString& suffix : DownloadListSuffixes())
        EXPECT_EQ(testenv::readFile(data(name + suffix)), "x") << suffix.toStdString();
}

TEST_F(StatusPage, ModifyLoadsTheListBackAsAnswered)
{
    const QString name = "0301 0905AM";
    testenv::writeFile(data(name + ".Z5P"), "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\nnew,http://h/new,,/dl,\r\n");
    const struct {
        int answer;
        QStringList texts;
    } cases[] = {{1, {"old"}}, {2, {"old", "new"}}, {3, {"new"}}};
    for (const auto& c : cases) {
        rows(ListKind::DownloadFile).clear();
        services.Lists().ChooseList(ListKind::DownloadFile);
        fill(ListKind::DownloadFile, {{"old", "http://h/old", "", "/dl"}});
        answers = {c.answer};
        downloads->HandlePageEvent("EVENT:Z5_DLSTAT_MODIFY", 1, pageOf(data(name + ".HTM")));
        EXPECT_EQ(texts(ListKind::DownloadFile), c.texts) << c.answer;
    }
    // An empty list takes the items without a question.
    rows(ListKind::DownloadFile).clear();
    prompts.clear();
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_MODIFY", 1, pageOf(data(name + ".HTM")));
    EXPECT_EQ(texts(ListKind::DownloadFile), QStringList{"new"});
    EXPECT_TRUE(messages().isEmpty());

    // A list far longer than one read buffer comes back whole.
    QByteArray big = "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\n";
    QStringList bigTexts;
    for (int i = 1; i <= 200; ++i) {
        const QString text = QStringLiteral("item %1 with a long enough name").arg(i);
        big += (text + ",http://h/file" + QString::number(i) + ".bin,http://h/page.htm,/dl,\r\n").toUtf8();
        bigTexts << text;
    }
    testenv::writeFile(data(name + ".Z5P"), big);
    rows(ListKind::DownloadFile).clear();
    downloads->HandlePageEvent("EVENT:Z5_DLSTAT_MODIFY", 1, pageOf(data(name + ".HTM")));
    EXPECT_EQ(texts(ListKind::DownloadFile), bigTexts);
}

// A stop the download manager does not answer in time is told, and the list
// keeps its files and its name until its run has ended; then it goes.
TEST_F(StatusPage, AListStillRunningIsToldAndRemovedWhenItsRunEnds)
{
    const QString name = "0301 0905AM - a & b";
    const QString other = "0302 1000PM";
    for (const QString& n : {name, other}) {
        testenv::writeFile(data(n + ".Z5P"), "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\n");
        testenv::writeFile(data(n + ".LOG"), "x");
    }
    SaveZ5Setting(HiveCurrentUser, kValue, "|" + name + "|" + other);
    downloads->statusCommands().stopWaitMs = 200;
    downloads->statusCommands().removal().setPollInterval(50);
    const struct {
        const char* what;
        bool clear;
    } cases[] = {{"Stop", false}, {"Clear Status", true}};
    for (const auto& c : cases) {
        auto run = std::make_unique<platform::NamedLock>(DownloadListLockName(name));
        ASSERT_TRUE(run->tryLock());
        prompts.clear();
        answers = {3};
        if (c.clear)
            downloads->ClearDownloadStatusList();
        else
            downloads->HandlePageEvent("EVENT:Z5_DLSTAT_STOP", 1, pageOf(data(name + ".HTM")));
        // The stop waits for the run to let go, then tells.
        ASSERT_TRUE(testenv::waitFor([&] { return messages().size() >= 2; }, 10000)) << c.what;
        ASSERT_EQ(messages().size(), 2) << c.what;
        EXPECT_TRUE(messages()[1].contains("\"" + name + "\"")) << c.what << messages()[1].toStdString();
        EXPECT_TRUE(messages()[1].startsWith(GetLangString("MESSAGE", "9085", "x"))) << c.what;
        EXPECT_TRUE(listed().contains("|" + name)) << c.what;
        EXPECT_TRUE(QFile::exists(data(name + ".Z5P"))) << c.what;
        EXPECT_EQ(QFile::exists(data(other + ".Z5P")), !c.clear) << c.what;
        // The run ends: the list goes with its name.
        run.reset();
        EXPECT_TRUE(testenv::waitFor([&] { return !QFile::exists(data(name + ".Z5P")); }, 5000)) << c.what;
        EXPECT_FALSE(QFile::exists(data(name + ".LOG"))) << c.what;
        EXPECT_FALSE(listed().contains(name)) << c.what;
        EXPECT_TRUE(downloads->statusCommands().removal().waiting().isEmpty()) << c.what;
        if (!c.clear) {
            EXPECT_EQ(listed(), "|" + other);
            testenv::writeFile(data(name + ".Z5P"), "6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\n");
            testenv::writeFile(data(name + ".LOG"), "x");
            SaveZ5Setting(HiveCurrentUser, kValue, "|" + name + "|" + other);
        }
    }
}

// A list that ends for good takes the partial files its items left, found
// by their list's tag; nothing else in their folders.
TEST_F(StatusPage, AnEndedListTakesItsOwnPartialsOnly)
{
    const QString name = "0301 0905AM - g";
    const QString folder = testenv::freshDir("target");
    const auto tagged = [&](const QString& file, const QByteArray& tag) {
        const QString path = folder + "/" + file;
        ASSERT_TRUE(testenv::writeFile(path, "part"));
        if (!tag.isEmpty()) {
            ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), kPartialListAttribute, tag.constData(),
                                 static_cast<size_t>(tag.size()), 0),
                      0);
        }
    };
    const struct {
        const char* what;
        bool clear;
    } cases[] = {{"Stop", false}, {"Clear Status", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        testenv::writeFile(data(name + ".Z5P"), ("6\r\n1\r\n0\r\n011000\r\n\r\n\r\n\r\n\r\ng,http://h/g.bin,," + folder +
                                                 ",\r\n")
                                                    .toUtf8());
        SaveZ5Setting(HiveCurrentUser, kValue, "|" + name);
        tagged("g.bin~~~", DownloadListPartialTag(name));
        tagged("g (2).bin~~~", DownloadListPartialTag(name));
        tagged("h.bin~~~", DownloadListPartialTag("0302 1000PM"));
        tagged("i.bin~~~", {});
        tagged("g.bin", DownloadListPartialTag(name)); // no partial's name
        ASSERT_TRUE(QFile::link(folder + "/g.bin~~~", folder + "/link.bin~~~"));
        answers = {3};
        if (c.clear)
            downloads->ClearDownloadStatusList();
        else
            downloads->HandlePageEvent("EVENT:Z5_DLSTAT_STOP", 1, pageOf(data(name + ".HTM")));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.sort();
        EXPECT_EQ(left, (QStringList{"g.bin", "h.bin~~~", "i.bin~~~", "link.bin~~~"}));
        EXPECT_FALSE(QFile::exists(data(name + ".Z5P")));
    }
}

TEST_F(StatusPage, ClearStatusStopsEveryListAndKeepsPlaylists)
{
    const QStringList names = {"0301 0905AM", "0301 0905AM - Music", "0302 1000PM (2)"};
    for (const QString& n : names)
        for (const QString& suffix : DownloadListSuffixes())
            testenv::writeFile(data(n + suffix), "x");
    testenv::writeFile(data("0101 0101AM - orphan.LOG"), "x");
    testenv::writeFile(data("Music.z5p"), "1\r\n");
    testenv::writeFile(data("notes.txt"), "x");
    SaveZ5Setting(HiveCurrentUser, kValue, "|" + names[0] + "|" + names[1]);
    // A list still run: its files stay, the others go.
    platform::NamedLock run(DownloadListLockName(names[1]));
    ASSERT_TRUE(run.tryLock());
    fakes.tabBrowsers = {0, 1, 2, 3};
    fakes.tabLocations = {pageOf(data(names[0] + ".HTM")), "http://h/", pageOf(data(names[1] + ".HTM")),
                          pageOf(data("Music.z5p"))};
    answers = {2};
    downloads->ClearDownloadStatusList();
    EXPECT_EQ(listed(), "|" + names[0] + "|" + names[1]) << "No changes nothing";
    answers = {3};
    fakes.calls.clear();
    downloads->ClearDownloadStatusList();
    // The runs are given their time to stop; the one still run is told.
    ASSERT_TRUE(testenv::waitFor([&] { return messages().size() >= 3; }, 10000)) << messages().join(" | ").toStdString();
    EXPECT_EQ(listed(), "|" + names[1]) << "a list still run keeps its name";
    QStringList closed;
    for (const QString& call : fakes.calls)
        if (call.startsWith("CloseTab"))
            closed << call;
    EXPECT_EQ(closed, (QStringList{"CloseTab(3)", "CloseTab(2)", "CloseTab(0)"}));
    EXPECT_TRUE(QFile::exists(data(names[1] + ".Z5C1"))) << "the run was asked to stop";
    for (const QString& suffix : DownloadListSuffixes()) {
        EXPECT_FALSE(QFile::exists(data(names[0] + suffix))) << suffix.toStdString();
        EXPECT_TRUE(QFile::exists(data(names[1] + suffix))) << suffix.toStdString();
        EXPECT_FALSE(QFile::exists(data(names[2] + suffix))) << suffix.toStdString();
    }
    EXPECT_FALSE(QFile::exists(data("0101 0101AM - orphan.LOG")));
    EXPECT_TRUE(QFile::exists(data("Music.z5p")));
    EXPECT_TRUE(QFile::exists(data("notes.txt")));
}
