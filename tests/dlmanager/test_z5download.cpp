// The download manager program run as the browser starts it, against an
// nginx of the test's own on loopback.

#include "core/downloadlists.h"
#include "core/singlefiledownload.h"
#include "dlmanager/statuspages.h"
#include "platform/base/namedlock.h"

#include "httpproxy.h"
#include "programfixture.h"
#include "scriptedserver.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reg = platform::registry;

using namespace dltest;

TEST(DownloadProgramFolder, TheProgramLinksNoWebEngineItsPageModuleDoes)
{
    // The program itself never brings the web engine in; the browser
    // control's module, loaded by the page process the first page item
    // starts, does.
    const auto libsOf = [](const QString& file) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {file});
        EXPECT_TRUE(ldd.waitForFinished(30000));
        return QString::fromLocal8Bit(ldd.readAllStandardOutput());
    };
    const QString libs = libsOf(kExe);
    ASSERT_TRUE(libs.contains(QStringLiteral("libz5platformnet"))) << libs.toStdString();
    EXPECT_FALSE(libs.contains(QStringLiteral("not found"))) << libs.toStdString();
    for (const char* absent : {"WebEngine", "z5platformweb", "Multimedia"})
        EXPECT_FALSE(libs.contains(QLatin1String(absent))) << "loads " << absent;
    const QString module = libsOf(kStage + QStringLiteral("/libz5dlpages.so"));
    EXPECT_TRUE(module.contains(QStringLiteral("WebEngineCore"))) << module.toStdString();
    EXPECT_FALSE(module.contains(QStringLiteral("not found"))) << module.toStdString();
}

TEST_F(Z5DownLoadProgram, AFreshListFetchesEveryFileWithItsQuery)
{
    struct Fixture {
        QString path;  // on the server
        QString query;
        QString folder; // below the target
        qint64 size;
    };
    const Fixture files[] = {
        {QStringLiteral("/top.bin"), QString(), QString(), 300 * 1024 + 7},
        {QStringLiteral("/pub/tools/setup.exe"), QString(), QStringLiteral("/tools"), 2 * 1024 * 1024},
        {QStringLiteral("/deep/er/q.dat"), QStringLiteral("?x=1&y=%20two"), QStringLiteral("/q"), 12345},
        {QStringLiteral("/empty.txt"), QString(), QString(), 0},
    };
    QStringList items;
    std::vector<QByteArray> sums;
    uint64_t seed = 1;
    for (const Fixture& f : files) {
        const QByteArray bytes = randomBytes(f.size, seed++);
        QDir().mkpath(QFileInfo(root + f.path).path());
        ASSERT_TRUE(testenv::writeFile(root + f.path, bytes));
        QDir().mkpath(target + f.folder);
        sums.push_back(sha256Of(bytes));
    }
    ASSERT_TRUE(nginx.start(root));
    for (const Fixture& f : files)
        items << item(QFileInfo(f.path).fileName(), nginx.base() + f.path + f.query, target + f.folder);
    writeList(QStringLiteral("1208 0347PM - Music"), items);

    ASSERT_TRUE(runList(QStringLiteral("1208 0347PM - Music")));

    for (size_t i = 0; i < std::size(files); ++i)
        EXPECT_EQ(sha256(target + files[i].folder + QLatin1Char('/') + QFileInfo(files[i].path).fileName()), sums[i])
            << files[i].path.toStdString();
    EXPECT_TRUE(QDir(target).entryList({QStringLiteral("*~~~")}, QDir::Files).isEmpty());
    const QStringList requests = nginx.accessLog();
    EXPECT_TRUE(requests.filter(QStringLiteral("GET /deep/er/q.dat?x=1&y=%20two HTTP/1.1|200")).size() == 1)
        << requests.join(QLatin1Char('\n')).toStdString();
    const QStringList rows = logRows(QStringLiteral("1208 0347PM - Music"));
    ASSERT_EQ(rows.size(), 4);
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral("Z5_Mark.bmp"))) << row.toStdString();
    EXPECT_TRUE(page(QStringLiteral("1208 0347PM - MusicF1.HTM")).contains(QStringLiteral("4 of 4")));
    EXPECT_TRUE(page(QStringLiteral("1208 0347PM - MusicF1.HTM")).contains(QStringLiteral("Download Completed")));
    EXPECT_TRUE(page(QStringLiteral("1208 0347PM - MusicF3.HTM")).contains(QStringLiteral("Download completed at: ")));
    EXPECT_TRUE(page(QStringLiteral("1208 0347PM - MusicF2.HTM")).contains(rows.last()));
}

// A list's file whose address names a hidden file is saved visible, and a
// name of dots alone takes the default name.
TEST_F(Z5DownLoadProgram, NoAddressNamesAHiddenFile)
{
    const struct {
        const char* served; // below the server's root
        const char* path;   // of the item's address
        const char* saved;
    } cases[] = {
        {"/.bashrc", "/.bashrc", "bashrc"},
        {"/...", "/...", "download"},
        {"/.hidden.tar.gz", "/.hidden.tar.gz", "hidden.tar.gz"},
        {"/.x", "/a/../.x", "x"},
        {"/plain.txt", "/plain.txt", "plain.txt"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(testenv::writeFile(root + QLatin1String(c.served), c.saved));
    ASSERT_TRUE(nginx.start(root));
    QStringList items;
    QStringList saved;
    for (const auto& c : cases) {
        items << item(QStringLiteral("item"), nginx.base() + QLatin1String(c.path), target);
        saved << QLatin1String(c.saved);
    }
    writeList(QStringLiteral("dots"), items);
    ASSERT_TRUE(runList(QStringLiteral("dots")));
    saved.sort();
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name), saved);
    for (const auto& c : cases)
        EXPECT_EQ(testenv::readFile(target + QLatin1Char('/') + QLatin1String(c.saved)), QByteArray(c.saved)) << c.path;
}

TEST_F(Z5DownLoadProgram, TheOldRequestHeadersAreRefusedByTheServer)
{
    // Header names with blanks inside, as an older request wrote them: a
    // real server refuses every such request, so they must stay mended.
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.bin"), "abc"));
    ASSERT_TRUE(nginx.start(root));
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), nginx.port());
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write("GET /a.bin HTTP/1.1\r\nReferer: \r\nAccept -Language: en -ca\r\nAccept -Encoding: gzip, deflate\r\n"
            "Host: 127.0.0.1\r\nConnection: Keep -Alive\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(testenv::waitFor([&] {
        answer += s.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400")) << answer.left(100).toStdString();
}

TEST_F(Z5DownLoadProgram, KilledAndResumedUnderARateLimit)
{
    struct Case {
        const char* name;
        qint64 size;
        qint64 killAt;
        bool changeOnServer;
    };
    const Case cases[] = {
        {"same file", 112 * 1024 * 1024, 100 * 1024 * 1024, false},
        {"file changed between runs", 24 * 1024 * 1024, 8 * 1024 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const QByteArray bytes = randomBytes(c.size, 7);
        ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/big.bin"), bytes));
        // Fast enough for a short test, slow enough to be caught midway.
        ASSERT_TRUE(nginx.start(root, QStringLiteral("limit_rate %1;").arg(c.size / 3)));
        writeList(QStringLiteral("big"), {item(QStringLiteral("big"), nginx.base() + QStringLiteral("/big.bin"), target)});
        const QString partial = target + QStringLiteral("/big.bin~~~");
        QProcess* p = start(QStringLiteral("big||||||||||0"));
        ASSERT_TRUE(testenv::waitFor([&] { return QFileInfo(partial).size() >= c.killAt; }, 30000));
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(5000));
        const qint64 held = QFileInfo(partial).size();
        ASSERT_GE(held, c.killAt);
        ASSERT_LT(held, c.size);
        EXPECT_TRUE(logRows(QStringLiteral("big")).isEmpty());

        QByteArray expected = bytes;
        if (c.changeOnServer) {
            QThread::msleep(1100); // a later modification time
            expected = randomBytes(c.size + 100, 8);
            ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/big.bin"), expected));
        }
        ASSERT_TRUE(runList(QStringLiteral("big"), QStringLiteral("1")));
        EXPECT_EQ(sha256(target + QStringLiteral("/big.bin")), sha256Of(expected));
        EXPECT_FALSE(QFile::exists(partial));
        EXPECT_EQ(logRows(QStringLiteral("big")).size(), 1);
        const QString last = nginx.accessLog().last();
        EXPECT_TRUE(last.contains(QStringLiteral("|bytes=%1-|").arg(held))) << last.toStdString();
        EXPECT_TRUE(last.contains(c.changeOnServer ? QStringLiteral("|200|") : QStringLiteral("|206|"))) << last.toStdString();
        EXPECT_NE(last.section(QLatin1Char('|'), 3, 3), QStringLiteral("-")) << "no If-Range: " << last.toStdString();
        nginx.stop();
    }
}

TEST_F(Z5DownLoadProgram, WhatThePartialFileMeetsOnTheServer)
{
    const QByteArray file = randomBytes(64 * 1024 + 3, 3);
    const QByteArray unrelated = randomBytes(5000, 4);
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/f.bin"), file));
    struct Case {
        const char* name;
        QString serverLines;
        QString path;
        QByteArray partial;     // the "~~~" file before the run; null for none
        QByteArray finalBefore; // a file at the final name before the run; null for none
        QString options;
        const char* rowHas;
        QString finalName;     // where the file is after the run
        QByteArray finalAfter;
        const char* status;    // answer of the last request
    };
    const Case cases[] = {
        {"ranges off: the whole answer replaces the partial", QStringLiteral("max_ranges 0;"), QStringLiteral("/f.bin"),
         QByteArray(1000, 'X'), QByteArray(), QStringLiteral("101000"), "Z5_Mark.bmp", QStringLiteral("f.bin"), file, "|200|"},
        {"a partial of the same file: continued by a range", QString(),
         QStringLiteral("/f.bin"), file.left(1000), QByteArray(), QStringLiteral("101000"), "Z5_Mark.bmp",
         QStringLiteral("f.bin"), file, "|206|"},
        {"complete partial: done without a byte", QString(), QStringLiteral("/f.bin"), file, QByteArray(),
         QStringLiteral("101000"), "Z5_Mark.bmp", QStringLiteral("f.bin"), file, "|416|"},
        {"missing file: failed, the same-named file kept", QString(), QStringLiteral("/gone.bin"), QByteArray(), unrelated,
         QStringLiteral("101000"), "FAILED: gone.bin - 404 - Bad server responds", QStringLiteral("gone.bin"), unrelated, "|404|"},
        {"final name taken, no overwriting: a free name", QString(), QStringLiteral("/f.bin"), QByteArray(), unrelated,
         QStringLiteral("101000"), "Z5_Mark.bmp", QStringLiteral("f (2).bin"), file, "|200|"},
        {"final name taken, overwriting allowed", QString(), QStringLiteral("/f.bin"), QByteArray(), unrelated,
         QStringLiteral("101001"), "Z5_Mark.bmp", QStringLiteral("f.bin"), file, "|200|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const QString name = QFileInfo(c.path).fileName();
        const QString partial = target + QLatin1Char('/') + name + QStringLiteral("~~~");
        ASSERT_TRUE(nginx.start(root, c.serverLines));
        if (!c.partial.isNull()) {
            // Fetched from this server's file, as an earlier run would have.
            const QByteArray etag = testenv::headField(nginx.port(), c.path, "ETag");
            ASSERT_FALSE(etag.isEmpty());
            ASSERT_TRUE(plantOwnPartial(QStringLiteral("m"), 9, nginx.base() + c.path, target + QLatin1Char('/') + name,
                                        c.partial, etag, file.size()));
            QFile f(partial);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000), QFileDevice::FileModificationTime));
        }
        if (!c.finalBefore.isNull()) {
            ASSERT_TRUE(testenv::writeFile(target + QLatin1Char('/') + name, c.finalBefore));
        }
        writeList(QStringLiteral("m"), {item(name, nginx.base() + c.path, target)}, c.options);
        ASSERT_TRUE(runList(QStringLiteral("m")));
        const QStringList rows = logRows(QStringLiteral("m"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].contains(QLatin1String(c.rowHas))) << rows[0].toStdString();
        const QString finalPath = target + QLatin1Char('/') + c.finalName;
        EXPECT_EQ(sha256(finalPath), sha256Of(c.finalAfter));
        EXPECT_FALSE(QFile::exists(partial));
        if (QByteArray(c.status) == "|416|") {
            EXPECT_EQ(QFileInfo(finalPath).lastModified().toSecsSinceEpoch(), 1000000000);
        }
        if (c.finalName != name && !c.finalBefore.isNull()) {
            EXPECT_EQ(sha256(target + QLatin1Char('/') + name), sha256Of(c.finalBefore));
        }
        const QStringList log = nginx.accessLog();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(QLatin1String(c.status))) << log.last().toStdString();
        nginx.stop();
    }
}

TEST_F(Z5DownLoadProgram, KilledThenResumedFromAServerThatMayIgnoreIfRange)
{
    // The first run is killed after the first MiB of version 1; by the
    // resume the server may hold another version, and may answer a range
    // request whatever its If-Range says.
    const qint64 mib = 1024 * 1024;
    const QByteArray v1 = randomBytes(2 * mib, 41);
    struct Version {
        QByteArray etag;
        QByteArray bytes;
    };
    struct Case {
        const char* name;
        Version onResume;
        bool honoursIfRange;
        const char* noteHas; // null: continued from the partial
    };
    const Case cases[] = {
        {"a new ETag and size, If-Range ignored", {"\"v2\"", randomBytes(3 * mib + 5, 42)}, false, "another version tag"},
        {"a new size under the old ETag, If-Range ignored", {"\"v1\"", randomBytes(2 * mib + 9, 43)}, false,
         "another size"},
        {"the same file, If-Range honoured", {"\"v1\"", v1}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        Version now{"\"v1\"", v1};
        ScriptedServer server([&](int n, const QByteArray& request) {
            const QByteArray range = "\r\nRange: bytes=";
            const qsizetype at = request.indexOf(range);
            const qsizetype digits = at + range.size();
            const qint64 from = at < 0 ? 0 : request.mid(digits, request.indexOf('-', digits) - digits).toLongLong();
            const bool sameVersion = request.contains(QByteArray("\r\nIf-Range: " + now.etag + "\r\n"));
            const QByteArray total = QByteArray::number(now.bytes.size());
            if (from > 0 && (sameVersion || !c.honoursIfRange))
                return Answer{{"HTTP/1.1 206 Partial Content\r\nETag: " + now.etag + "\r\nContent-Range: bytes " +
                               QByteArray::number(from) + "-" + QByteArray::number(now.bytes.size() - 1) + "/" + total +
                               "\r\nContent-Length: " + QByteArray::number(now.bytes.size() - from) + "\r\n\r\n" +
                               now.bytes.mid(from)}};
            const QByteArray head = "HTTP/1.1 200 OK\r\nETag: " + now.etag + "\r\nContent-Length: " + total + "\r\n\r\n";
            if (n > 0)
                return Answer{{head + now.bytes}};
            // The first MiB, then a long pause in which the first run is killed.
            return Answer{{head + now.bytes.left(mib), now.bytes.mid(mib)}, true, 120000};
        });
        writeList(QStringLiteral("big"), {item(QStringLiteral("big"), server.url(QStringLiteral("/big.bin")), target)});
        const QString partial = target + QStringLiteral("/big.bin~~~");
        QProcess* p = start(QStringLiteral("big||||||||||0"));
        ASSERT_TRUE(testenv::waitFor([&] { return QFileInfo(partial).size() == mib; }, 30000));
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(5000));

        now = c.onResume;
        p = start(QStringLiteral("big||||||||||1"));
        ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(sha256(target + QStringLiteral("/big.bin")), sha256Of(c.onResume.bytes));
        EXPECT_FALSE(QFile::exists(partial));
        const QStringList rows = logRows(QStringLiteral("big"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].contains(QStringLiteral("Z5_Mark.bmp"))) << rows[0].toStdString();
        ASSERT_GE(server.requests.size(), 2);
        EXPECT_TRUE(server.requests[1].contains("\r\nRange: bytes=1048576-\r\nIf-Range: \"v1\"\r\n"))
            << server.requests[1].constData();
        if (c.noteHas) {
            // Started again from the first byte, and the log says why.
            ASSERT_EQ(server.requests.size(), 3);
            EXPECT_FALSE(server.requests[2].contains("Range:")) << server.requests[2].constData();
            EXPECT_TRUE(rows[0].contains(QLatin1String(c.noteHas))) << rows[0].toStdString();
        } else {
            EXPECT_EQ(server.requests.size(), 2);
            EXPECT_FALSE(rows[0].contains(QStringLiteral("started again"))) << rows[0].toStdString();
        }
    }
}

TEST_F(Z5DownLoadProgram, AFileThatCannotBeWrittenFailsOnlyItsItem)
{
    // A 3 MiB file meets a limit of 1 MiB; the small file after it fits.
    const QByteArray big = randomBytes(3 * 1024 * 1024, 51);
    const QByteArray small = randomBytes(100 * 1024, 52);
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/big.bin"), big));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/small.bin"), small));
    const QString seen = testenv::freshDir(QStringLiteral("seen"));
    const QString argument = QStringLiteral("w||||||||||0");
    // The full disk: a 1 MiB tmpfs over the target folder, in a mount
    // namespace of the run's own (a user namespace too, unless root); what
    // the run left there is copied out before the namespace goes.
    const QString script = QStringLiteral("mount -t tmpfs -o size=1m z5full \"$1\" || exit 90\n"
                                          "\"$2\" \"$3\"; code=$?\n"
                                          "cp -R \"$1\"/. \"$4\"/ || exit 91\n"
                                          "exit $code\n");
    QStringList unshare{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private")};
    if (::geteuid() != 0)
        unshare.prepend(QStringLiteral("-r"));
    unshare << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh") << target << kExe << argument
            << seen;
    struct Case {
        const char* name;
        const char* reason;
        std::function<QProcess*()> run;
        QString folder; // where the target folder's files are seen after the run
    };
    const Case cases[] = {
        {"a file-size limit", "File too large",
         [&] {
             return startProgram(kExe, {argument}, [] {
                 const rlimit limit{1024 * 1024, 1024 * 1024};
                 ::setrlimit(RLIMIT_FSIZE, &limit);
             });
         },
         target},
        {"a full disk", "No space left on device", [&] { return startProgram(QStringLiteral("unshare"), unshare); }, seen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& folder : {target, seen}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        ASSERT_TRUE(nginx.start(root));
        writeList(QStringLiteral("w"), {item(QStringLiteral("big"), nginx.base() + QStringLiteral("/big.bin"), target),
                                        item(QStringLiteral("small"), nginx.base() + QStringLiteral("/small.bin"), target)});
        QProcess* p = c.run();
        ASSERT_TRUE(p->waitForFinished(60000)) << "not started or not ended: " << p->program().toStdString();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        const QStringList rows = logRows(QStringLiteral("w"));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_TRUE(rows[0].contains(QStringLiteral("FAILED: big - Error: ") + QLatin1String(c.reason))) << rows[0].toStdString();
        EXPECT_TRUE(rows[1].contains(QStringLiteral("Z5_Mark.bmp"))) << rows[1].toStdString();
        // No partial is left to take the next item's space.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char('/')).toStdString(), "small.bin");
        EXPECT_EQ(sha256(c.folder + QStringLiteral("/small.bin")), sha256Of(small));
        EXPECT_TRUE(page(QStringLiteral("wF1.HTM")).contains(QStringLiteral("2 of 2")));
        EXPECT_TRUE(page(QStringLiteral("wF1.HTM")).contains(QStringLiteral("Download Completed")));
        // A file that cannot be written is not asked for again as a page.
        EXPECT_EQ(nginx.accessLog().filter(QStringLiteral("/big.bin")).size(), 1)
            << nginx.accessLog().join(QLatin1Char('\n')).toStdString();
        nginx.stop();
    }
}

TEST_F(Z5DownLoadProgram, MarksLogRowsAndStatusPagesThatCannotBeWrittenAreTold)
{
    const QByteArray file = randomBytes(100 * 1024, 53);
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/f.bin"), file));
    const QString seen = testenv::freshDir(QStringLiteral("seen"));
    const QString scratch = testenv::freshDir(QStringLiteral("scratch"));
    const QString argument = QStringLiteral("x||||||||||0");
    // Each run in a mount namespace of its own (a user namespace too, unless
    // root); what the run left in the target folder is copied out before the
    // namespace goes.
    struct Case {
        const char* name;
        const char* mounts;    // shell lines: $1 the target folder, $4 a scratch folder, $5 the list's log
        const char* toldHas;   // on standard error
        const char* toldOnce;  // on standard error once, however often it happened
        const char* rowHas;    // in the item's log row ("" for no row)
        const char* headerHas; // in the status header (null: the header is never written)
    };
    const char* pageTrouble = "A status page of this download list could not be written:";
    const Case cases[] = {
        // ramfs keeps no extended attributes: the partial cannot carry its marks.
        {"a target folder that keeps no marks", "mount -t ramfs z5nomarks \"$1\" || exit 90\n",
         "the partial file could not be marked for a later resume, so a stopped fetch of it is not kept: "
         "Operation not supported",
         "the partial file could not be marked for a later resume",
         "the partial file could not be marked for a later resume, so a stopped fetch of it is not kept: "
         "Operation not supported",
         "Download Completed"},
        // The log is a file of a full disk.
        {"a log on a full disk",
         "mount -t tmpfs -o size=64k z5full \"$4\" || exit 90\n"
         ": > \"$4/log\" || exit 91\n"
         "dd if=/dev/zero of=\"$4/filler\" bs=4096 2>/dev/null\n"
         "mount --bind \"$4/log\" \"$5\" || exit 92\n",
         "could not be written: f - No space left on device", "could not be written: f - ", "",
         "could not be written: f - No space left on device"},
        // The whole Data folder is full: no page, nor the log, can be written
        // all through the run, and each page is tried again on each rewrite.
        {"a full Data folder",
         "mount -t tmpfs -o size=64k,mode=0700 z5full \"$4\" || exit 90\n"
         "cp -R \"${5%/*}\"/. \"$4\"/ || exit 91\n"
         "dd if=/dev/zero of=\"$4/filler\" bs=4096 2>/dev/null\n"
         "mount --bind \"$4\" \"${5%/*}\" || exit 92\n",
         "A status page of this download list could not be written: x.HTM - No space left on device", pageTrouble, "",
         nullptr},
        // A status page cannot take the place of a folder: the header says so.
        {"a folder in a status page's place", "rm -f \"${5%.LOG}F3.HTM\" && mkdir \"${5%.LOG}F3.HTM\" || exit 90\n",
         "A status page of this download list could not be written: xF3.HTM - Is a directory", pageTrouble, ">>>",
         "A status page of this download list could not be written: xF3.HTM - Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& folder : {target, seen}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        ASSERT_TRUE(nginx.start(root));
        writeList(QStringLiteral("x"), {item(QStringLiteral("f"), nginx.base() + QStringLiteral("/f.bin"), target)});
        ASSERT_TRUE(testenv::writeFile(data(QStringLiteral("x.LOG")), QByteArray()));
        const QString script = QLatin1String(c.mounts) + QStringLiteral("\"$2\" \"$3\"; code=$?\n"
                                                                         "cp -R \"$1\"/. \"$6\"/ || exit 93\n"
                                                                         "exit $code\n");
        QStringList unshare{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private")};
        if (::geteuid() != 0)
            unshare.prepend(QStringLiteral("-r"));
        unshare << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh") << target << kExe
                << argument << scratch << data(QStringLiteral("x.LOG")) << seen;
        QProcess* p = startProgram(QStringLiteral("unshare"), unshare, {}, QProcess::SeparateChannels);
        ASSERT_TRUE(p->waitForFinished(60000)) << "not started or not ended: " << p->program().toStdString();
        const QString told = QString::fromLocal8Bit(p->readAllStandardError());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.toldHas))) << told.toStdString();
        EXPECT_EQ(told.count(QLatin1String(c.toldOnce)), 1) << told.toStdString();
        // The file itself is fetched whole, and nothing is left beside it.
        EXPECT_EQ(sha256(seen + QStringLiteral("/f.bin")), sha256Of(file));
        EXPECT_EQ(QDir(seen).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char('/')).toStdString(), "f.bin");
        const QStringList rows = logRows(QStringLiteral("x"));
        if (*c.rowHas) {
            ASSERT_EQ(rows.size(), 1);
            EXPECT_TRUE(rows[0].contains(QStringLiteral("Z5_Mark.bmp"))) << rows[0].toStdString();
            EXPECT_TRUE(rows[0].contains(QLatin1String(c.rowHas))) << rows[0].toStdString();
        } else {
            EXPECT_TRUE(rows.isEmpty()) << rows.join(QLatin1Char('\n')).toStdString();
        }
        if (c.headerHas) {
            EXPECT_TRUE(page(QStringLiteral("xF1.HTM")).contains(QLatin1String(c.headerHas)))
                << page(QStringLiteral("xF1.HTM")).toStdString();
        }
        nginx.stop();
    }
}

TEST_F(Z5DownLoadProgram, AStopRequestEndsTheRunMidTransfer)
{
    // 4 MiB at 200 KiB/s: the transfer would take 20 s; the stop cuts it off.
    const qint64 size = 4 * 1024 * 1024;
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/slow.bin"), randomBytes(size, 9)));
    ASSERT_TRUE(nginx.start(root, QStringLiteral("limit_rate 200k;")));
    writeList(QStringLiteral("s"), {item(QStringLiteral("slow"), nginx.base() + QStringLiteral("/slow.bin"), target),
                                    item(QStringLiteral("next"), nginx.base() + QStringLiteral("/slow.bin"), target)});
    QProcess* p = start(QStringLiteral("s||||||||||0"));
    ASSERT_TRUE(testenv::waitFor([&] { return QFileInfo(target + QStringLiteral("/slow.bin~~~")).size() > 0; }, 10000));
    ASSERT_TRUE(testenv::writeFile(data(QStringLiteral("s.Z5C1")), ""));
    ASSERT_TRUE(p->waitForFinished(15000));
    // Ended by the stop, not by the end of the transfer: the file is not
    // whole and the second item was never asked for.
    EXPECT_LT(QFileInfo(target + QStringLiteral("/slow.bin~~~")).size(), size);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/slow.bin")));
    // The server logs the cut-off request once it meets the closed
    // connection, which may be after the program has ended.
    EXPECT_TRUE(testenv::waitFor([&] { return !nginx.accessLog().isEmpty(); }, 10000));
    EXPECT_EQ(nginx.accessLog().size(), 1) << nginx.accessLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(data(QStringLiteral("s.Z5C2"))));
    EXPECT_FALSE(QFile::exists(data(QStringLiteral("s.Z5C1"))));
    EXPECT_TRUE(logRows(QStringLiteral("s")).isEmpty());
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/slow.bin~~~")).size() > 0);
    const QString bar = page(QStringLiteral("sF3.HTM"));
    for (const char* shown : {"Stopped by user at: ", "name='Z5RESUME'", "name='Z5MODIFY'", "name='Z5STOP'", "name='Z5CLOSE'"})
        EXPECT_TRUE(bar.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(bar.contains(QStringLiteral("Z5PAUSE")));
    EXPECT_TRUE(page(QStringLiteral("sF1.HTM")).contains(QStringLiteral("STOPPED")));

    // The partial is the list's own: clearing the list finds it by its tag,
    // and takes nothing else of the folder.
    char tag[256];
    const ssize_t n = ::getxattr(QFile::encodeName(target + QStringLiteral("/slow.bin~~~")).constData(), kPartialListAttribute,
                                 tag, sizeof tag);
    EXPECT_EQ(QByteArray(tag, static_cast<qsizetype>(std::max<ssize_t>(n, 0))), DownloadListPartialTag(QStringLiteral("s")));
    ASSERT_TRUE(testenv::writeFile(target + QStringLiteral("/other.bin~~~"), "another list's"));
    ASSERT_TRUE(testenv::writeFile(target + QStringLiteral("/slow.bin"), "the user's"));
    EXPECT_EQ(RemoveDownloadListPartials(QStringLiteral("s")), 1);
    QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"other.bin~~~", "slow.bin"}));
}

TEST_F(Z5DownLoadProgram, RunsThatMustNotStart)
{
    writeList(QStringLiteral("busy"), {});
    platform::NamedLock held(DownloadListLockName(QStringLiteral("busy")));
    ASSERT_TRUE(held.tryLock());
    writeList(QStringLiteral("tab\tname"), {});
    // Logs that are no regular file.
    for (const char* list : {"zero", "full", "fifo", "folder"})
        writeList(QLatin1String(list), {});
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), data(QStringLiteral("zero.LOG"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), data(QStringLiteral("full.LOG"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(data(QStringLiteral("fifo.LOG"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(data(QStringLiteral("folder.LOG"))));
    // Logs that are links out of the Data folder: to a file of the user's
    // and to nothing yet.
    for (const char* list : {"linked", "dangling"})
        writeList(QLatin1String(list), {});
    const QString elsewhere = root + QStringLiteral("/notes.txt");
    const QString nowhere = root + QStringLiteral("/made.txt");
    ASSERT_TRUE(testenv::writeFile(elsewhere, "the user's notes\n"));
    ASSERT_TRUE(QFile::link(elsewhere, data(QStringLiteral("linked.LOG"))));
    ASSERT_TRUE(QFile::link(nowhere, data(QStringLiteral("dangling.LOG"))));
    const char* noLog = "The log of this download list could not be read or written: ";
    const char* notRegular = "it is not a regular file";
    const char* link = "it is a symbolic link";
    struct Case {
        const char* argument;
        const char* mustNotExist;
        const char* says;         // on standard error; null: nothing to say
        const char* because = ""; // the end of what it says
    };
    const Case cases[] = {
        {"busy||||||||||0", "busy.HTM", "This download list is being run already: \"busy\""},
        {"../escape||||||||||0", "../escape.HTM", "This is not a download list's name"}, // names outside Data
        {"a\\b||||||||||0", "a\\bF1.HTM", "This is not a download list's name"},
        {"tab\tname||||||||||0", "tab\tname.HTM", "This is not a download list's name (1 to 200 characters, no slash, "
                                                  "backslash, \"..\" or control character): \"tab\\tname\""},
        {"missing||||||||||0", "missing.HTM", "This download list could not be read: "}, // no list file
        {"missing||||||||||1", "missing.HTM", "This download list could not be read: "},
        {"neither form", "neither form.HTM", nullptr},
        {"zero||||||||||0", "zero.HTM", noLog, link},
        {"zero||||||||||1", "zero.HTM", noLog, link},
        {"full||||||||||0", "full.HTM", noLog, link},
        {"fifo||||||||||0", "fifo.HTM", noLog, notRegular},
        {"fifo||||||||||1", "fifo.HTM", noLog, notRegular},
        {"folder||||||||||0", "folder.HTM", noLog, "Is a directory"},
        {"linked||||||||||0", "linked.HTM", noLog, link},
        {"linked||||||||||1", "linked.HTM", noLog, link},
        {"dangling||||||||||0", "dangling.HTM", noLog, link},
        {"dangling||||||||||1", "dangling.HTM", noLog, link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // It ends by itself, without waiting for anything, and tells why.
        QProcess* p = startProgram(kExe, {QString::fromUtf8(c.argument)}, {}, QProcess::SeparateChannels);
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_FALSE(QFile::exists(data(QString::fromUtf8(c.mustNotExist))));
        const QString said = QString::fromLocal8Bit(p->readAllStandardError());
        if (c.says) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Z5DownLoad: ") + QString::fromUtf8(c.says))) << said.toStdString();
            EXPECT_TRUE(said.trimmed().endsWith(QLatin1String(c.because))) << said.toStdString();
            EXPECT_NE(p->exitCode(), 0);
        } else {
            EXPECT_EQ(p->exitCode(), 0);
        }
        // Nothing outside the Data folder was emptied, read into rows or made.
        EXPECT_EQ(testenv::readFile(elsewhere), QByteArray("the user's notes\n"));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
    }
}

TEST_F(Z5DownLoadProgram, QtsOwnOptionsOnTheCommandLineOpenNoPort)
{
    // The starter may split the list's argument anywhere: what follows the
    // list's name is its flag, never an option of Qt or of the web engine.
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/slow.bin"), randomBytes(1024 * 1024, 11)));
    ASSERT_TRUE(nginx.start(root, QStringLiteral("limit_rate 20k;")));
    writeList(QStringLiteral("o"), {item(QStringLiteral("slow"), nginx.base() + QStringLiteral("/slow.bin"), target)});
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 vnc = probe.serverPort();
    probe.close();
    QProcess* p = start(QStringList{QStringLiteral("o||||||||||0"), QStringLiteral("-platform"), QStringLiteral("vnc:port=%1").arg(vnc)});
    // The run is under way: the application object has long been made.
    ASSERT_TRUE(testenv::waitFor([&] { return QFileInfo(target + QStringLiteral("/slow.bin~~~")).size() > 0; }, 30000));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, vnc);
    EXPECT_FALSE(socket.waitForConnected(3000)) << "port " << vnc << " is open";
    ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    p->waitForFinished(5000);
}

TEST_F(Z5DownLoadProgram, ABlankLineEndsTheRunWithItsPagesWritten)
{
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.bin"), "abc"));
    ASSERT_TRUE(nginx.start(root));
    writeList(QStringLiteral("b"), {item(QStringLiteral("a"), nginx.base() + QStringLiteral("/a.bin"), target),
                                    QStringLiteral("   "),
                                    item(QStringLiteral("a"), nginx.base() + QStringLiteral("/a.bin"), target)});
    ASSERT_TRUE(runList(QStringLiteral("b")));
    EXPECT_EQ(logRows(QStringLiteral("b")).size(), 1);
    EXPECT_TRUE(page(QStringLiteral("bF1.HTM")).contains(QStringLiteral("line 10 of the list is blank")));
    EXPECT_TRUE(page(QStringLiteral("bF1.HTM")).contains(QStringLiteral("1 of 3")));
}

TEST_F(Z5DownLoadProgram, TheSingleFileFormFetchesOneFile)
{
    const QByteArray bytes = randomBytes(70000, 5);
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/song.mp3"), bytes));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.txt"), "planted"));
    ASSERT_TRUE(testenv::writeFile(target + QStringLiteral("/.profile"), "the user's own"));
    ASSERT_TRUE(nginx.start(root));
    QProcess* p = start(nginx.base() + QStringLiteral("/song.mp3|||||") + target + QStringLiteral("/song.mp3"));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(sha256(target + QStringLiteral("/song.mp3")), sha256Of(bytes));

    // An address holding the separator cannot choose another target.
    p = start(nginx.base() + QStringLiteral("/a.txt?q=|||||") + target + QStringLiteral("/.profile|||||") + target +
              QStringLiteral("/T"));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/.profile")), QByteArray("the user's own"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/T")));
    EXPECT_EQ(nginx.accessLog().size(), 1);

    // An address whose path names no file, as the media player hands it.
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/play"), bytes.left(3000)));
    p = start(nginx.base() + QStringLiteral("/play?id=5|||||") + target + QStringLiteral("/clip.mp3"));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/clip.mp3")), bytes.left(3000));
}

// The single-file form tells its starter how it ended: its exit status says
// whether the file is saved, and a failure writes why as one line on its
// standard output. A server that never answers is given up after the
// user's answer wait.
TEST_F(Z5DownLoadProgram, TheSingleFileFormsExitSaysHowItEndedAndWhy)
{
    reg::writeValue(reg::Hive::CurrentUser, QStringLiteral("Software\\Keldo\\Z5 Browser"),
                    QString::fromLatin1(kSingleFileAnswerWaitSetting), reg::Value::string(QStringLiteral("2")));
    ScriptedServer server([](int, const QByteArray& request) {
        Answer a;
        if (request.startsWith("GET /ok.bin"))
            a.pieces << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nbytes";
        else if (request.startsWith("GET /forbidden.bin"))
            a.pieces << "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        else
            a.closeAfter = false; // never a word
        return a;
    });
    const struct {
        const char* what;
        QString argument;
        int exitCode;
        QByteArray said;
    } cases[] = {
        {"saved", server.url("/ok.bin") + "|||||" + target + "/ok.bin", kSingleFileSaved, ""},
        {"refused by the server", server.url("/forbidden.bin") + "|||||" + target + "/forbidden.bin", kSingleFileFailed,
         "403 - Bad server responds\n"},
        {"a server that never answers", server.url("/silent.bin") + "|||||" + target + "/silent.bin", kSingleFileFailed,
         "Error: the server sent no answer within 2 s\n"},
        {"no target", server.url("/ok.bin") + "|||||", kSingleFileFailed, "Error: no address or no target given\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess* p = startProgram(kExe, {c.argument}, {}, QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 30000)) << "it never ended";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), c.exitCode);
        EXPECT_EQ(p->readAllStandardOutput(), c.said);
    }
    EXPECT_EQ(testenv::readFile(target + "/ok.bin"), QByteArray("bytes"));
    EXPECT_FALSE(QFile::exists(target + "/forbidden.bin"));
    EXPECT_FALSE(QFile::exists(target + "/silent.bin"));
}

// XDG folders named by relative paths are ignored: the run takes the user's
// settings and Data folder from below the home folder, as with none set, and
// writes nothing below the folder it was started in.
TEST_F(Z5DownLoadProgram, RelativeXdgFoldersPutNothingBelowTheStartFolder)
{
    const QString home = testenv::freshDir(QStringLiteral("home"));
    const QString startedIn = testenv::freshDir(QStringLiteral("started-in"));
    testenv::copyTree(reg::storeFolder(), home + QStringLiteral("/.config/registry"));
    const QString dataFolder = home + QStringLiteral("/.local/share/Z5/Data");
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    ASSERT_TRUE(QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.bin"), "abc"));
    ASSERT_TRUE(nginx.start(root));
    ASSERT_TRUE(testenv::writeFile(dataFolder + QStringLiteral("/rel.Z5P"),
                                   "6\r\n1\r\n0\r\n101000\r\n\r\n\r\n\r\n\r\n" +
                                       item(QStringLiteral("a.bin"), nginx.base() + QStringLiteral("/a.bin"), target).toUtf8() +
                                       "\r\n"));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), QStringLiteral("rel") + QString::fromLatin1(name).toLower());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(startedIn);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(kExe, {QStringLiteral("rel||||||||||0")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/a.bin")), QByteArray("abc"));
    EXPECT_FALSE(testenv::readFile(dataFolder + QStringLiteral("/rel.LOG")).isEmpty());
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/relF1.HTM")));
    EXPECT_EQ(QDir(startedIn).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// A site elsewhere cannot send the download manager to this machine; a
// list of this machine's own addresses is followed from port to port. The
// proxy carries every request but its exceptions.
TEST_F(Z5DownLoadProgram, RedirectsToThisMachineOnlyFromThisMachine)
{
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/secret.bin"), "a local service's answer"));
    ASSERT_TRUE(nginx.start(root));
    testenv::NginxServer site;
    ASSERT_TRUE(site.start(testenv::freshDir(QStringLiteral("site")),
                           QStringLiteral("location = /r.bin { return 302 %1/secret.bin; }").arg(nginx.base())));
    testenv::HttpProxy proxy;
    proxy.route(QStringLiteral("origin.z5.test"), site.port());
    setProxy(proxy.port(), QStringLiteral("127.0.0.1"));
    const QString elsewhere = QStringLiteral("http://origin.z5.test:%1/r.bin").arg(site.port());
    writeList(QStringLiteral("r"), {item(QStringLiteral("r.bin"), elsewhere, target),
                                    item(QStringLiteral("r.bin"), site.base() + QStringLiteral("/r.bin"), target)});
    QProcess* p = start(QStringLiteral("r||||||||||0"));
    ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 60000));
    const QStringList rows = logRows(QStringLiteral("r"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("FAILED: r.bin - Error: redirected from origin.z5.test to this machine")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral("Z5_Mark.bmp"))) << rows[1].toStdString();
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/r.bin")), QByteArray("a local service's answer"));
    // The local service was asked once, by the local list's item; the
    // exception went around the proxy.
    EXPECT_EQ(nginx.accessLog().size(), 1) << nginx.accessLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proxy.log(), QStringList{"GET " + elsewhere});
    EXPECT_EQ(site.accessLog().size(), 2);
}

// A name that resolves to this machine is this machine: a site elsewhere
// cannot send the download manager to a local service by it, whether the
// item reaches the name directly, through the proxy (which reaches this
// machine's service by that name too) or in the single-file form.
TEST_F(Z5DownLoadProgram, ARedirectToANameOfThisMachineIsRefused)
{
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/s.bin"), "a local service's answer"));
    ASSERT_TRUE(nginx.start(root));
    const QString local = QStringLiteral("http://home.z5.test:%1/s.bin").arg(nginx.port());
    testenv::NginxServer site;
    ASSERT_TRUE(site.start(testenv::freshDir(QStringLiteral("site")),
                           QStringLiteral("location = /r.bin { return 302 %1; }").arg(local)));
    testenv::HttpProxy proxy;
    proxy.route(QStringLiteral("origin.z5.test"), site.port());
    proxy.route(QStringLiteral("home.z5.test"), nginx.port());
    // As a hosts file mapping the name to this machine would.
    const testenv::HostMap names("home.z5.test=127.0.0.1,::1");
    const QString elsewhere = QStringLiteral("http://origin.z5.test:%1/r.bin").arg(site.port());
    const struct {
        const char* name;
        const char* exceptions;
        bool singleFile;
    } cases[] = {
        {"a list's item, the name reached directly", "home.z5.test", false},
        {"a list's item, everything through the proxy", "", false},
        {"the single-file form", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setProxy(proxy.port(), QString::fromLatin1(c.exceptions));
        const int proxied = static_cast<int>(proxy.log().size());
        if (c.singleFile) {
            QProcess* p = start(elsewhere + QStringLiteral("|||||") + target + QStringLiteral("/s.bin"));
            ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 60000));
        } else {
            const QString list = QStringLiteral("n%1").arg(proxied);
            writeList(list, {item(QStringLiteral("r.bin"), elsewhere, target)});
            QProcess* p = start(list + QStringLiteral("||||||||||0"));
            ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 60000));
            const QStringList rows = logRows(list);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_TRUE(rows[0].contains(QStringLiteral("FAILED: r.bin - Error: redirected from origin.z5.test to this "
                                                        "machine (home.z5.test)")))
                << rows[0].toStdString();
        }
        EXPECT_TRUE(nginx.accessLog().isEmpty()) << nginx.accessLog().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(proxy.log().mid(proxied).join(QLatin1Char('\n')).toStdString(), QString("GET " + elsewhere).toStdString());
        const QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// Working offline, nothing goes out: the item fails and tells why.
TEST_F(Z5DownLoadProgram, NothingGoesOutWhileOffline)
{
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.bin"), "x"));
    ASSERT_TRUE(nginx.start(root));
    reg::writeValue(reg::Hive::CurrentUser, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"),
                    QStringLiteral("GlobalUserOffline"), reg::Value::dword(1));
    writeList(QStringLiteral("o"), {item(QStringLiteral("a.bin"), nginx.base() + QStringLiteral("/a.bin"), target),
                                    item(QStringLiteral("page"), nginx.base() + QStringLiteral("/"), target)});
    ASSERT_TRUE(runList(QStringLiteral("o")));
    const QStringList rows = logRows(QStringLiteral("o"));
    ASSERT_EQ(rows.size(), 2);
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral("working offline"))) << row.toStdString();
    EXPECT_TRUE(nginx.accessLog().isEmpty());
    QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(Z5DownLoadProgram, AnUntrustedCertificateFailsTheItem)
{
    const QString tls = testenv::freshDir(QStringLiteral("tls"));
    ASSERT_TRUE(testenv::makeCertificate(tls));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/a.bin"), "secret"));
    ASSERT_TRUE(nginx.start(root, QStringLiteral("ssl_certificate %1/cert.pem; ssl_certificate_key %1/key.pem;").arg(tls),
                            QStringLiteral("ssl")));
    writeList(QStringLiteral("t"), {item(QStringLiteral("a"), QStringLiteral("https://127.0.0.1:%1/a.bin").arg(nginx.port()), target)});
    ASSERT_TRUE(runList(QStringLiteral("t")));
    const QStringList rows = logRows(QStringLiteral("t"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("FAILED: a - Error: "))) << rows[0].toStdString();
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(nginx.accessLog().isEmpty()); // no request went out
}
