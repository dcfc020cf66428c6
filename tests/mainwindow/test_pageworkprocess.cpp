// The staged program prints or saves a long page and its window or tab
// closes as soon as the work has started: the work ends whole, the program
// goes on or ends as a plain close does, and what the engine never
// finishes is given up, told and leaves no file behind.

#include "platform/base/paths.h"
#include "platform/base/registry.h"

#include "bigpage.h"
#include "httpserver.h"
#include "testenv.h"
#include "tests/dialogs/programdriver.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace reg = platform::registry;

namespace {

const QString kSettings = QStringLiteral("Software\\Keldo\\Z5 Browser");

struct PageWorkCase {
    const char* what;
    const char* kind; // the prompt that asks where
    const char* key;  // the key that asks for it
    const char* file;
    std::function<bool(const QString&)> whole;
};

const PageWorkCase kWorks[] = {
    {"a print to a file", "print", "Ctrl+P", "long.pdf", testenv::wholePdf},
    {"a saved page", "save", "Ctrl+S", "long.html", testenv::wholeSavedPage},
};

class PageWorkProcess : public programdriver::DrivenProgram {
protected:
    void SetUp() override
    {
        DrivenProgram::SetUp();
        server.serve("/first.html", "<html><head><title>First</title></head><body>first</body></html>");
        // Several megabytes: the engine prints it for many seconds.
        server.serve("/long.html", testenv::bigPage(2 * 1024 * 1024, "Long"));
    }

    void setUserSetting(const QString& name, const QString& value)
    {
        reg::writeValue(reg::Hive::CurrentUser, kSettings, name, reg::Value::string(value));
    }

    // A fresh log of prompts, and the work's dialog answered with file.
    void answer(const PageWorkCase& w, const QString& file)
    {
        QFile::remove(work + QStringLiteral("/prompts.txt"));
        ASSERT_TRUE(testenv::writeFile(work + QStringLiteral("/answers.txt"),
                                       QStringLiteral("%1\t%2\n").arg(QLatin1String(w.kind), file).toUtf8()));
    }

    // Asks for the work by its key and waits until its dialog was answered:
    // the program has handed the work to the engine by then.
    ::testing::AssertionResult askFor(const PageWorkCase& w)
    {
        if (!driveOk({QStringLiteral("key\tfrmExplorer\t") + QLatin1String(w.key)}))
            return ::testing::AssertionFailure() << w.key << " was not taken";
        if (!testenv::waitFor([&] { return prompted(QLatin1String(w.kind) + QLatin1Char('\t')); }, 30000))
            return ::testing::AssertionFailure() << w.key << " asked nothing: " << prompts().join('|').toStdString();
        return ::testing::AssertionSuccess();
    }

    // Clicks the window's close button, without waiting for the end.
    void clickClose()
    {
        const QString name = QString::number(++scripts);
        testenv::writeFile(driveDir + QStringLiteral("/.part-") + name, "click\tfrmExplorer\tcmdFormControl(3)\n");
        QFile::rename(driveDir + QStringLiteral("/.part-") + name, driveDir + QStringLiteral("/do-") + name);
    }

    static bool endedPlainly(QProcess* p, int ms)
    {
        return p->waitForFinished(ms) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    testenv::HttpServer server;
};

// True while a process of the program counts as its running instance.
bool instanceRunning()
{
    const QString path = platform::paths::privateTempFolder() + QStringLiteral("/.Z5.running");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

// The window closed by its close button right after the work started: the
// program ends with a plain close's status once the file is whole.
TEST_F(PageWorkProcess, WorkAskedJustBeforeTheWindowClosesEndsWholeAndThenTheProgram)
{
    for (const PageWorkCase& w : kWorks) {
        SCOPED_TRACE(w.what);
        const QString file = work + QLatin1Char('/') + QLatin1String(w.file);
        answer(w, file);
        QProcess* p = start({server.address("/long.html")});
        ASSERT_TRUE(driveOk({QStringLiteral("wait\tLong")}));
        ASSERT_TRUE(askFor(w));
        clickClose();
        EXPECT_TRUE(endedPlainly(p, 240000)) << "status " << p->exitCode();
        EXPECT_TRUE(w.whole(file)) << QFileInfo(file).size() << " bytes";
        EXPECT_FALSE(prompted(QStringLiteral("message\t"))) << prompts().join('|').toStdString();
    }
}

// The long page in a second tab, that tab closed by its close button right
// after the work started: the window goes on with the first tab, and the
// file is whole.
TEST_F(PageWorkProcess, WorkAskedJustBeforeItsTabClosesEndsWholeAndTheWindowGoesOn)
{
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    for (const PageWorkCase& w : kWorks) {
        SCOPED_TRACE(w.what);
        const QString file = work + QLatin1Char('/') + QLatin1String(w.file);
        answer(w, file);
        QProcess* p = start({server.address("/first.html")});
        ASSERT_TRUE(driveOk({QStringLiteral("wait\tFirst")}));
        // A second start hands the address to the window: a tab of its own.
        QProcess* second = start({server.address("/long.html")}, {{QStringLiteral("PLATFORM_DRIVE_DIR"), QString()}});
        ASSERT_TRUE(second->waitForFinished(60000));
        ASSERT_TRUE(driveOk({QStringLiteral("wait\tLong")}));
        ASSERT_TRUE(askFor(w));
        ASSERT_TRUE(driveOk({click(QStringLiteral("cmdCloseTab"), QStringLiteral("frmExplorer")),
                             QStringLiteral("wait\tFirst")}));
        EXPECT_TRUE(testenv::waitFor([&] { return w.whole(file); }, 240000)) << QFileInfo(file).size() << " bytes";
        EXPECT_EQ(p->state(), QProcess::Running);
        EXPECT_FALSE(prompted(QStringLiteral("message\t"))) << prompts().join('|').toStdString();
        clickClose();
        EXPECT_TRUE(endedPlainly(p, 60000)) << "status " << p->exitCode();
    }
}

// A page whose script never lets the engine print it: once the window has
// closed the program no longer counts as running (a later start opens its
// own window), and after its wait it gives the print up, tells so, writes
// no file and ends with a plain close's status.
TEST_F(PageWorkProcess, APrintTheEngineNeverFinishesIsGivenUpAndToldAfterTheWait)
{
    server.serve("/busy.html", "<html><head><title>Busy</title></head><body>busy"
                               "<script>setTimeout(function(){for(;;){}},300);</script></body></html>");
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    const PageWorkCase& print = kWorks[0];
    const QString file = work + QStringLiteral("/busy.pdf");
    answer(print, file);
    QProcess* p = start({server.address("/busy.html")}, {{QStringLiteral("PLATFORM_PAGE_WORK_WAIT_MS"), QStringLiteral("20000")}});
    ASSERT_TRUE(driveOk({QStringLiteral("wait\tBusy")}));
    QTest::qWait(1000);
    ASSERT_TRUE(askFor(print));
    clickClose();
    ASSERT_TRUE(testenv::waitFor([] { return !instanceRunning(); }, 15000)) << "the closed window's program still counts";
    EXPECT_EQ(p->state(), QProcess::Running) << "the program waits for the print";

    const QString shot = work + QStringLiteral("/own.png");
    QProcess* later = start({server.address("/first.html")}, {{QStringLiteral("PLATFORM_SHOT_FILE"), shot},
                                                              {QStringLiteral("PLATFORM_EXIT_AFTER_SHOT"), QStringLiteral("1")},
                                                              {QStringLiteral("PLATFORM_DRIVE_DIR"), QString()}});
    EXPECT_TRUE(later->waitForFinished(60000));
    EXPECT_TRUE(QFileInfo::exists(shot)) << "a later start opened no window of its own";

    EXPECT_TRUE(endedPlainly(p, 60000)) << "status " << p->exitCode();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(prompted(QStringLiteral("This file could not be written: ") + file)) << prompts().join('|').toStdString();
}
