#include "core/singlefiledownload.h"

#include "testenv.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Runs whose process is a shell running script.
void runScripts(SingleFileRuns& runs, const QString& script)
{
    runs.startProcess = [script](QProcess& process, const QString&, const QStringList&) {
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        return process.waitForStarted(10000);
    };
}

} // namespace

// Each run is followed to its end: saved or not as its exit says, the
// reason the first line of what it wrote, shown on one line of printable
// characters and cut (visibly) when long; a run that ends without a reason
// or by a signal is told as one that did not finish. Its target is free
// once it ended.
TEST(SingleFileRuns, EachRunsEndIsToldOnceWithItsReason)
{
    const QString failed = QStringLiteral("x.bin was not downloaded: ");
    const QString unfinished = failed + QStringLiteral("the download manager ended without finishing it");
    const struct {
        const char* what;
        const char* script;
        QString told;
    } cases[] = {
        {"saved", "exit 0", QStringLiteral("x.bin was saved in /d")},
        {"saved, saying something", "echo anything; exit 0", QStringLiteral("x.bin was saved in /d")},
        {"refused", "echo '403 - Bad server responds'; exit 1", failed + QStringLiteral("403 - Bad server responds")},
        {"the first line, printable", "printf 'Error: a\\tb\\033[31m\\nsecond line\\n'; exit 1",
         failed + QStringLiteral("Error: a b [31m")},
        {"a long reason", "i=0; while [ $i -lt 400 ]; do printf y; i=$((i+1)); done; exit 1",
         failed + QString(SingleFileRuns::kReasonChars, QLatin1Char('y')) + QStringLiteral("...")},
        {"no reason", "exit 1", unfinished},
        {"ended by a signal", "echo 'half a reason'; kill -9 $$", unfinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleFileRuns runs;
        runScripts(runs, QString::fromLatin1(c.script));
        QStringList told;
        runs.ended = [&](const SingleFileRuns::End& end) { told << SingleFileEndText(end); };
        ASSERT_TRUE(runs.start(QStringLiteral("http://h/x.bin"), QStringLiteral("/d/x.bin")));
        EXPECT_TRUE(runs.runs(QStringLiteral("/d/x.bin")));
        EXPECT_TRUE(testenv::waitFor([&] { return !told.isEmpty(); }, 20000));
        QTest::qWait(50);
        EXPECT_EQ(told, QStringList{c.told});
        EXPECT_FALSE(runs.runs(QStringLiteral("/d/x.bin")));
        EXPECT_EQ(runs.count(), 0);
    }

    // A program that does not start is no run.
    SingleFileRuns runs;
    runs.startProcess = [](QProcess& process, const QString&, const QStringList&) {
        process.start(QStringLiteral("/nonexistent/Z5DownLoad.exe"), {});
        return process.waitForStarted(10000);
    };
    EXPECT_FALSE(runs.start(QStringLiteral("http://h/x.bin"), QStringLiteral("/d/x.bin")));
    EXPECT_EQ(runs.count(), 0);
}

// Runs still going when their starter goes are let go: they finish.
TEST(SingleFileRuns, RunsOutliveTheirStarter)
{
    const QString marker = testenv::freshDir(QStringLiteral("runs")) + QStringLiteral("/finished");
    {
        SingleFileRuns runs;
        runScripts(runs, QStringLiteral("sleep 1; echo done > '%1'").arg(marker));
        ASSERT_TRUE(runs.start(QStringLiteral("http://h/x.bin"), QStringLiteral("/d/x.bin")));
    }
    EXPECT_TRUE(testenv::waitFor([&] { return QFile::exists(marker); }, 20000)) << "the run was ended with its starter";
}
