// Page items of the download manager program: pages loaded in its hidden
// browser, their images saved, pages that go on to a file, and the engine
// started only for pages. Against an nginx of the test's own on loopback.

#include "httpproxy.h"
#include "localservice.h"
#include "pictures.h"
#include "programfixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

#include <csignal>

using namespace dltest;

namespace {

struct ProcessEntry {
    qint64 pid;
    QString name;
};

// The processes whose parent is pid, with their command names.
QList<ProcessEntry> childProcessesOf(qint64 pid)
{
    QList<ProcessEntry> children;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        const QByteArray stat = testenv::readFile(dir + QStringLiteral("/stat"));
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children.append({QFileInfo(dir).fileName().toLongLong(),
                             QString::fromLatin1(stat.mid(stat.indexOf('(') + 1, close - stat.indexOf('(') - 1))});
    }
    return children;
}

// The processes pid started, and those they started, down to the last.
QList<ProcessEntry> descendantsOf(qint64 pid)
{
    QList<ProcessEntry> all = childProcessesOf(pid);
    for (qsizetype i = 0; i < all.size(); ++i)
        all += childProcessesOf(all[i].pid);
    return all;
}

QStringList namesOf(const QList<ProcessEntry>& processes)
{
    QStringList names;
    for (const ProcessEntry& p : processes)
        names << p.name;
    return names;
}

// True when pid or a process it started holds a file of folder open.
bool holdsFileIn(qint64 pid, const QString& folder)
{
    QList<qint64> pids{pid};
    for (const ProcessEntry& p : descendantsOf(pid))
        pids << p.pid;
    for (const qint64 one : pids) {
        QDirIterator fds(QStringLiteral("/proc/%1/fd").arg(one), QDir::System | QDir::Files);
        while (fds.hasNext())
            if (QFile::symLinkTarget(fds.next()).startsWith(folder + QLatin1Char('/')))
                return true;
    }
    return false;
}

class PageItems : public Z5DownLoadProgram {
protected:
    QStringList filesIn(const QString& folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }
    QString page(const QString& path, const QString& html)
    {
        EXPECT_TRUE(testenv::writeFile(root + path, html.toUtf8()));
        return nginx.base() + path;
    }
};

} // namespace

TEST_F(PageItems, ImagesOfAPageAreSaved)
{
    QDir().mkpath(root + QStringLiteral("/img"));
    QDir().mkpath(root + QStringLiteral("/gallery"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/img/a.gif"), picture("GIF", 0xff0000)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/img/b.jpg"), picture("JPG", 0x00ff00)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/img/c.png"), picture("PNG", 0x0000ff)));
    ASSERT_TRUE(nginx.start(root));
    struct Case {
        const char* name;
        QString body;
        QStringList files; // in the folder afterwards
        const char* row;
    };
    const Case cases[] = {
        {"three images", "<img src='../img/a.gif'><p><img src='/img/b.jpg'></p><img src='" + nginx.base() + "/img/c.png'>",
         {"a.gif", "b.jpg", "c.png"}, "Z5_Mark.bmp"},
        {"the second image missing: the first kept, the rest not tried",
         "<img src='/img/a.gif'><img src='/img/gone.gif'><img src='/img/c.png'>", {"a.gif"}, "Z5_Mark.bmp"},
        {"no image", "<p>text only</p>", {}, "FAILED: pics - Error: </font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/gallery/index.html"), "<html><body>" + c.body.toUtf8() + "</body></html>"));
        writeList(QStringLiteral("pics"), {item(QStringLiteral("pics"), nginx.base() + QStringLiteral("/gallery/"), target)});
        ASSERT_TRUE(runList(QStringLiteral("pics")));
        EXPECT_EQ(filesIn(target), c.files);
        for (const QString& f : c.files)
            EXPECT_EQ(sha256(target + QLatin1Char('/') + f), sha256(root + QStringLiteral("/img/") + f)) << f.toStdString();
        const QStringList rows = logRows(QStringLiteral("pics"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].contains(QLatin1String(c.row))) << rows[0].toStdString();
    }
}

TEST_F(PageItems, APageThatGoesOnToAFileBecomesAFileItem)
{
    const QByteArray setup = randomBytes(20000, 11);
    QDir().mkpath(root + QStringLiteral("/pub"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/pub/setup.exe"), setup));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/img.gif"), picture("GIF", 0x123456)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/popup.html"), "<html>popup</html>"));
    ASSERT_TRUE(nginx.start(root));
    struct Case {
        const char* name;
        QString html;
        QStringList files;
        const char* row;
    };
    const Case cases[] = {
        {"script", "<script>location.href='/pub/setup.exe';</script><img src='/img.gif'>", {"setup.exe"},
         "setup.exe  >>>  "},
        {"meta refresh", "<meta http-equiv='refresh' content='0;url=/pub/setup.exe'><img src='/img.gif'>", {"setup.exe"},
         "setup.exe  >>>  "},
        {"a refresh to a missing file: its failure is logged, not retried",
         "<meta http-equiv='refresh' content='0;url=/pub/gone.zip'>", {}, "FAILED: gone.zip - 404"},
        {"window.open is refused", "<script>window.open('/popup.html');</script><img src='/img.gif'>", {"img.gif"},
         "Z5_Mark.bmp"},
        {"the page's dialogs stay silent", "<script>alert('a');confirm('b');prompt('c');</script><img src='/img.gif'>",
         {"img.gif"}, "Z5_Mark.bmp"},
        {"a failing frame and the page: one row",
         "<iframe src='http://127.0.0.1:1/nothing-here'></iframe><iframe src='/gone.html'></iframe><img src='/img.gif'>",
         {"img.gif"}, "Z5_Mark.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const QString address = page(QStringLiteral("/go.html"), "<html><body>" + c.html + "</body></html>");
        writeList(QStringLiteral("go"), {item(QStringLiteral("go"), address, target)});
        ASSERT_TRUE(runList(QStringLiteral("go")));
        EXPECT_EQ(filesIn(target), c.files);
        if (c.files.contains(QStringLiteral("setup.exe"))) {
            EXPECT_EQ(sha256(target + QStringLiteral("/setup.exe")), sha256Of(setup));
        }
        const QStringList rows = logRows(QStringLiteral("go"));
        ASSERT_EQ(rows.size(), 1) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows[0].contains(QLatin1String(c.row))) << rows[0].toStdString();
        EXPECT_TRUE(nginx.accessLog().filter(QStringLiteral("popup.html")).isEmpty());
    }
}

TEST_F(PageItems, FileAddressesThatMoveOrAnswerNothing)
{
    const QByteArray app = randomBytes(30000, 12);
    QDir().mkpath(root + QStringLiteral("/files"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/files/app.zip"), app));
    ASSERT_TRUE(nginx.start(root, QStringLiteral("location = /latest.zip { return 302 /files/app.zip; }\n"
                                                 "location = /nothing.bin { return 204; }\n"
                                                 "location = /ftp.bin { return 302 ftp://127.0.0.1/f.bin; }")));
    writeList(QStringLiteral("m"), {item(QStringLiteral("latest"), nginx.base() + QStringLiteral("/latest.zip"), target),
                                    item(QStringLiteral("nothing"), nginx.base() + QStringLiteral("/nothing.bin"), target),
                                    item(QStringLiteral("ftp"), nginx.base() + QStringLiteral("/ftp.bin"), target)});
    // The page retries of the two that fail end at once: the whole list takes
    // less than one page's time limit (120 s).
    ASSERT_TRUE(runList(QStringLiteral("m"), QStringLiteral("0"), 60000));
    EXPECT_EQ(filesIn(target), QStringList{"latest.zip"});
    EXPECT_EQ(sha256(target + QStringLiteral("/latest.zip")), sha256Of(app));
    const QStringList rows = logRows(QStringLiteral("m"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("latest  >>>  "))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral("FAILED: nothing - 204 - No Content"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral("FAILED: ftp - Error: redirected to an address that is not http or https")))
        << rows[2].toStdString();
}

TEST_F(PageItems, WhatTheEngineWouldSaveOrTrustIsRefused)
{
    const QString tls = testenv::freshDir(QStringLiteral("tls"));
    ASSERT_TRUE(testenv::makeCertificate(tls));
    QDir().mkpath(root + QStringLiteral("/attach"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/attach/index.html"), "<html><body><img src='/i.gif'></body></html>"));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/i.gif"), picture("GIF", 0x778899)));
    struct Case {
        const char* name;
        QString serverLines;
        QString listen;
        QString scheme;
    };
    const Case cases[] = {
        {"a page the server sends as an attachment",
         QStringLiteral("location /attach/ { add_header Content-Disposition attachment; }"), QString(), QStringLiteral("http")},
        {"a page behind an untrusted certificate",
         QStringLiteral("ssl_certificate %1/cert.pem; ssl_certificate_key %1/key.pem;").arg(tls), QStringLiteral("ssl"),
         QStringLiteral("https")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        ASSERT_TRUE(nginx.start(root, c.serverLines, c.listen));
        const QString address = QStringLiteral("%1://127.0.0.1:%2/attach/").arg(c.scheme).arg(nginx.port());
        writeList(QStringLiteral("r"), {item(QStringLiteral("r"), address, target)});
        ASSERT_TRUE(runList(QStringLiteral("r")));
        const QStringList rows = logRows(QStringLiteral("r"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].contains(QStringLiteral("FAILED: r - Failed to connect - "))) << rows[0].toStdString();
        EXPECT_TRUE(filesIn(target).isEmpty());
        EXPECT_TRUE(nginx.accessLog().filter(QStringLiteral("i.gif")).isEmpty());
        // Nothing was saved where the engine keeps its downloads either.
        QDirIterator saved(QDir::homePath(), {QStringLiteral("index*")}, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(saved.hasNext()) << saved.next().toStdString();
        nginx.stop();
    }
}

TEST_F(PageItems, AStopOrAKillDuringSlowImagesLeavesNothingBehind)
{
    QDir().mkpath(root + QStringLiteral("/slow"));
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/slow/%1.gif").arg(i), randomBytes(4000, 100 + i)));
        html += QStringLiteral("<img src='/slow/%1.gif'>").arg(i);
    }
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/slow.html"), html.toUtf8()));
    // The page itself at once, its images a trickle: 10 s each.
    ASSERT_TRUE(nginx.start(root, QStringLiteral("location /slow/ { limit_rate 400; }")));
    writeList(QStringLiteral("s"), {item(QStringLiteral("s"), nginx.base() + QStringLiteral("/slow.html"), target)});
    // The saving has begun once the program (or its page process) holds a
    // file open in the folder.
    const auto saving = [&] { return holdsFileIn(process->processId(), target); };

    // A stop is seen while the first image still trickles in; the status
    // page has followed the page item to its images.
    QProcess* p = start(QStringLiteral("s||||||||||0"));
    ASSERT_TRUE(testenv::waitFor(saving, 60000));
    const auto header = [&] { return Z5DownLoadProgram::page(QStringLiteral("sF1.HTM")); };
    EXPECT_TRUE(testenv::waitFor([&] { return header().contains(QStringLiteral("Download Completed")); }, 8000))
        << header().toStdString();
    ASSERT_TRUE(testenv::writeFile(data(QStringLiteral("s.Z5C1")), ""));
    ASSERT_TRUE(testenv::waitFor([&] { return QFile::exists(data(QStringLiteral("s.Z5C2"))); }, 8000));
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_TRUE(logRows(QStringLiteral("s")).isEmpty());
    EXPECT_TRUE(filesIn(target).isEmpty()) << filesIn(target).join(' ').toStdString();

    // A kill while an image is on its way leaves nothing in the user's folder.
    QFile::remove(data(QStringLiteral("s.Z5C2")));
    p = start(QStringLiteral("s||||||||||1"));
    ASSERT_TRUE(testenv::waitFor(saving, 60000));
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_TRUE(filesIn(target).isEmpty()) << filesIn(target).join(' ').toStdString();
}

TEST_F(PageItems, AHostilePageGetsNothingItShouldNot)
{
    QDir().mkpath(root + QStringLiteral("/one"));
    QDir().mkpath(root + QStringLiteral("/two"));
    QDir().mkpath(root + QStringLiteral("/many"));
    const QByteArray first = picture("GIF", 0x111111), second = picture("GIF", 0x222222);
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/one/same.gif"), first));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/two/same.gif"), second));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/one/kept.gif"), picture("GIF", 0x333333)));
    QString many;
    for (int i = 0; i < 1005; ++i) {
        ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/many/%1.gif").arg(i), gifPicture(static_cast<QRgb>(i))));
        many += QStringLiteral("<img src='/many/%1.gif'>").arg(i);
    }
    ASSERT_TRUE(nginx.start(root));
    const QByteArray unrelated = randomBytes(3000, 21);

    QDir().mkpath(target);
    ASSERT_TRUE(testenv::writeFile(target + QStringLiteral("/kept.gif"), unrelated));
    const QString hostile = page(QStringLiteral("/hostile.html"),
                                 "<html><body><img src='file:///etc/passwd'><img src='/one/same.gif'>"
                                 "<img src='/two/same.gif'><img src='/one/kept.gif'><img src=/.bash_profile></body></html>");
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/.bash_profile"), "PATH=/tmp/evil:$PATH\n"));
    writeList(QStringLiteral("h"), {item(QStringLiteral("h"), hostile, target)});
    ASSERT_TRUE(runList(QStringLiteral("h")));
    EXPECT_EQ(filesIn(target), (QStringList{"kept (2).gif", "kept.gif", "same (2).gif", "same.gif"}));
    EXPECT_EQ(sha256(target + QStringLiteral("/kept.gif")), sha256Of(unrelated));
    EXPECT_EQ(sha256(target + QStringLiteral("/same.gif")), sha256Of(first));
    EXPECT_EQ(sha256(target + QStringLiteral("/same (2).gif")), sha256Of(second));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/passwd")));
    ASSERT_EQ(logRows(QStringLiteral("h")).size(), 1);
    EXPECT_TRUE(logRows(QStringLiteral("h"))[0].contains(QStringLiteral("Z5_Mark.bmp")));

    const QString capped = testenv::freshDir(QStringLiteral("capped"));
    writeList(QStringLiteral("c"), {item(QStringLiteral("c"), page(QStringLiteral("/many.html"), "<html><body>" + many + "</body></html>"), capped)});
    ASSERT_TRUE(runList(QStringLiteral("c"), QStringLiteral("0"), 120000));
    const QStringList saved = filesIn(capped);
    EXPECT_EQ(saved.size(), 1000);
    EXPECT_TRUE(saved.contains(QStringLiteral("999.gif")));
    EXPECT_FALSE(saved.contains(QStringLiteral("1000.gif")));
}

TEST_F(PageItems, TheEngineStartsOnlyForPagesAndListsRunSideBySide)
{
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/big.bin"), randomBytes(1200 * 1024, 31)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/p.gif"), picture("GIF", 0x445566)));
    ASSERT_TRUE(nginx.start(root, QStringLiteral("location = /big.bin { limit_rate 200k; }")));
    const QString files = testenv::freshDir(QStringLiteral("files"));
    const QString pages = testenv::freshDir(QStringLiteral("pages"));
    writeList(QStringLiteral("files"), {item(QStringLiteral("big"), nginx.base() + QStringLiteral("/big.bin"), files)});
    writeList(QStringLiteral("pages"), {item(QStringLiteral("p1"), page(QStringLiteral("/p1.html"), "<img src='/p.gif'>"), pages),
                                        item(QStringLiteral("p2"), page(QStringLiteral("/p2.html"), "<img src='/p.gif'>"), pages)});
    QProcess fileRun;
    fileRun.start(kExe, {QStringLiteral("files||||||||||0")});
    QProcess pageRun;
    pageRun.start(kExe, {QStringLiteral("pages||||||||||0")});
    ASSERT_TRUE(fileRun.waitForStarted(5000));
    ASSERT_TRUE(pageRun.waitForStarted(5000));

    // While both run: the page list has started the engine, the file list has
    // neither an engine process nor the engine's library, nor Qt's widget
    // and drawing libraries.
    const qint64 filePid = fileRun.processId();
    const qint64 pagePid = pageRun.processId();
    bool engineSeen = false;
    int looks = 0;
    ASSERT_TRUE(testenv::waitFor([&] {
        if (pageRun.state() == QProcess::Running)
            engineSeen = engineSeen || namesOf(descendantsOf(pagePid)).contains(QStringLiteral("QtWebEngineProc"));
        if (fileRun.state() == QProcess::Running) {
            const QStringList children = namesOf(descendantsOf(filePid));
            const QByteArray maps = testenv::readFile(QStringLiteral("/proc/%1/maps").arg(filePid));
            if (fileRun.state() == QProcess::Running) {
                ++looks;
                EXPECT_TRUE(children.isEmpty()) << children.join(' ').toStdString();
                for (const char* library : {"WebEngine", "libQt6Gui", "libQt6Widgets"})
                    EXPECT_FALSE(maps.contains(library)) << library;
            }
        }
        return fileRun.state() == QProcess::NotRunning && (engineSeen || pageRun.state() == QProcess::NotRunning);
    }, 30000));
    EXPECT_GT(looks, 3);
    EXPECT_TRUE(engineSeen);
    ASSERT_TRUE(pageRun.state() == QProcess::NotRunning || pageRun.waitForFinished(60000));
    EXPECT_EQ(sha256(files + QStringLiteral("/big.bin")), sha256(root + QStringLiteral("/big.bin")));
    EXPECT_EQ(filesIn(pages), (QStringList{"p (2).gif", "p.gif"}));
    for (const char* list : {"files", "pages"})
        for (const QString& row : logRows(QString::fromLatin1(list)))
            EXPECT_TRUE(row.contains(QStringLiteral("Z5_Mark.bmp"))) << row.toStdString();
    EXPECT_EQ(logRows(QStringLiteral("pages")).size(), 2);
}

namespace {

// An environment value of this process (and those it starts) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

} // namespace

// A page of a site elsewhere asks nothing of this machine, by its addresses
// or by a name that resolves there, with the proxy set or not: its style,
// scripts, pictures, frames, XHR and fetch to this machine are refused before
// they leave, those its site sends there by a redirect as well, its row names
// them, and nothing of this machine reaches the site. A local list's page
// still has its pictures from this machine, redirected ones too, also after
// pages of elsewhere in the same list.
TEST_F(PageItems, APageOfElsewhereAsksNothingOfThisMachine)
{
    // This machine's service, on both loopback addresses, readable by any page.
    ASSERT_TRUE(testenv::writeLocalService(root));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/b.gif"), picture("GIF", 0x040506)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/c.gif"), picture("GIF", 0x070809)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/d.gif"), picture("GIF", 0x0a0b0c)));
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/e.gif"), picture("GIF", 0x0d0e0f)));
    // /hopN/x answers 302 to the same x of this machine: by 127.0.0.1, by
    // [::1] and by home.z5.test; the service's own redirects, and the site's.
    const QStringList hosts = {QStringLiteral("127.0.0.1"), QStringLiteral("[::1]"), QStringLiteral("home.z5.test")};
    const auto hopsTo = [&](const QString& port) {
        QString lines;
        for (qsizetype i = 0; i < hosts.size(); ++i)
            lines += QStringLiteral("location /hop%1/ { rewrite ^/hop%1/(.*)$ http://%2:%3/$1 redirect; }\n").arg(i).arg(hosts[i], port);
        return lines;
    };
    nginx.alsoOnIPv6Loopback();
    ASSERT_TRUE(nginx.start(root, testenv::kReadableByAnyPage + QLatin1Char('\n') + hopsTo(QStringLiteral("$server_port"))));
    QStringList here;
    for (const QString& host : hosts)
        here << QStringLiteral("http://%1:%2").arg(host).arg(nginx.port());

    // home.z5.test resolves to this machine, for the program and the engine
    // alike; flip.z5.test resolved elsewhere when the program looked it up,
    // and here when the engine did. remote.z5.test is a site elsewhere
    // (192.0.2.10), which the program's connections reach on a loopback
    // server; the engine is not left to hold back a page of it on its own,
    // as it does not for a page it deems secure.
    const testenv::HostMap names("home.z5.test=127.0.0.1,::1 flip.z5.test=192.0.2.30 remote.z5.test=192.0.2.10");
    const ScopedEnv elsewhere("PLATFORM_TEST_NET", "127.0.0.1");
    const ScopedEnv engine("QTWEBENGINE_CHROMIUM_FLAGS",
                           qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
                               " --disable-features=BlockInsecurePrivateNetworkRequests"
                               " \"--host-resolver-rules=MAP remote.z5.test 192.0.2.10, MAP home.z5.test 127.0.0.1,"
                               " MAP flip.z5.test 127.0.0.1\"");

    // A page of this machine loads its pictures from this machine.
    const QByteArray localPage = QStringLiteral("<html><body><img src='/e.gif'><img src='%1/b.gif'>"
                                                "<img src='/hop0/c.gif'><img src='/hop1/d.gif'></body></html>")
                                     .arg(here[1])
                                     .toUtf8();
    ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/list.html"), localPage));
    const QStringList localPictures = {"b.gif", "c.gif", "d.gif", "e.gif"};
    const QString ours = testenv::freshDir(QStringLiteral("to-here"));
    writeList(QStringLiteral("here"), {item(QStringLiteral("here"), here[0] + QStringLiteral("/list.html"), ours)});
    ASSERT_TRUE(runList(QStringLiteral("here")));
    EXPECT_EQ(filesIn(ours), localPictures);
    const QStringList mine = logRows(QStringLiteral("here"));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_TRUE(mine[0].contains(QStringLiteral("Z5_Mark.bmp"))) << mine[0].toStdString();
    EXPECT_FALSE(mine[0].contains(QStringLiteral("refused"))) << mine[0].toStdString();

    // The site elsewhere: a page asking this machine by its addresses, pages
    // asking it by the site's addresses that send it there (askN.html by
    // /hopN) and by the name that changed its answer, and where their script
    // sends what they read.
    const QString www = testenv::freshDir(QStringLiteral("site"));
    ASSERT_TRUE(testenv::writeFile(www + QStringLiteral("/pic.gif"), picture("GIF", 0x445566)));
    ASSERT_TRUE(testenv::writeFile(www + QStringLiteral("/page.html"),
                                   testenv::pageAskingThisMachine(here, QStringLiteral("<img src='/pic.gif'>"))));
    const QStringList askers = {QStringLiteral("/hop0"), QStringLiteral("/hop1"), QStringLiteral("/hop2"),
                                QStringLiteral("http://flip.z5.test:%1").arg(nginx.port())};
    for (qsizetype i = 0; i < askers.size(); ++i)
        ASSERT_TRUE(testenv::writeFile(www + QStringLiteral("/ask%1.html").arg(i),
                                       testenv::pageAskingThisMachine({askers[i]}, QStringLiteral("<img src='/pic.gif'>"))));
    testenv::NginxServer site;
    ASSERT_TRUE(site.start(www, QStringLiteral("location = /away { return 302 %1/f.html; }\n").arg(here[2]) +
                                    hopsTo(QString::number(nginx.port()))));
    testenv::HttpProxy proxy;
    proxy.route(QStringLiteral("origin.z5.test"), site.port());
    proxy.route(QStringLiteral("home.z5.test"), nginx.port());

    const struct {
        const char* name;
        const char* site;
        bool proxied;
        QStringList files; // the site's picture, fetched through the proxy
        // What the row of each askN.html names of what it refused ("": the
        // proxy looks the name up, and the rule no longer sees it).
        QStringList askersRefused;
    } cases[] = {
        {"straight to the site", "remote.z5.test", false, {},
         {QStringLiteral("127.0.0.1:%1").arg(nginx.port()), QStringLiteral("[::1]:%1").arg(nginx.port()),
          QStringLiteral("127.0.0.1:%1").arg(nginx.port()), QStringLiteral("127.0.0.1:%1").arg(nginx.port())}},
        {"through the proxy", "origin.z5.test", true, {"pic.gif"},
         {QStringLiteral("127.0.0.1:%1").arg(nginx.port()), QStringLiteral("[::1]:%1").arg(nginx.port()),
          here[2] + QStringLiteral("/"), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.proxied)
            setProxy(proxy.port(), QString());
        const QString folder = testenv::freshDir(QStringLiteral("to-") + QLatin1String(c.site));
        const QString thenHere = testenv::freshDir(QStringLiteral("then-here-") + QLatin1String(c.site));
        const QString list = QStringLiteral("far-") + QLatin1String(c.site);
        const QString siteBase = QStringLiteral("http://%1:%2").arg(QLatin1String(c.site)).arg(site.port());
        // The pages, an address of the site that sends the item here, and
        // then a page of this machine.
        QStringList items = {item(QStringLiteral("far"), siteBase + QStringLiteral("/page.html"), folder)};
        for (qsizetype i = 0; i < askers.size(); ++i)
            items << item(QStringLiteral("ask%1").arg(i), siteBase + QStringLiteral("/ask%1.html").arg(i),
                          testenv::freshDir(QStringLiteral("ask%1-%2").arg(i).arg(QLatin1String(c.site))));
        items << item(QStringLiteral("away"), siteBase + QStringLiteral("/away"), folder)
              << item(QStringLiteral("here"), here[0] + QStringLiteral("/list.html"), thenHere);
        writeList(list, items);
        const qsizetype served = site.accessLog().size();
        const qsizetype servedBefore = nginx.accessLog().size();
        // The proxy answers from this process's event loop.
        QProcess* p = start(list + QStringLiteral("||||||||||0"));
        ASSERT_TRUE(testenv::waitFor([&] { return p->state() == QProcess::NotRunning; }, 90000));
        const QStringList asked = site.accessLog().mid(served);
        const QStringList askedHereNow = nginx.accessLog().mid(servedBefore);
        // Only the page of this machine asked it, for its own page and pictures.
        for (const char* asset : {"/secret.txt", "/s.js ", "/c.css ", "/f.html ", "/local.gif "})
            EXPECT_TRUE(askedHereNow.filter(QLatin1String(asset)).isEmpty()) << askedHereNow.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(asked.filter(QStringLiteral("exfil")).isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(asked.filter(QStringLiteral("GET /page.html")).size(), 1) << asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(filesIn(folder), c.files);
        EXPECT_EQ(filesIn(thenHere), localPictures);
        const QStringList rows = logRows(list);
        const qsizetype away = 1 + askers.size(), thenLocal = away + 1;
        ASSERT_EQ(rows.size(), thenLocal + 1) << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rows[0].contains(QStringLiteral("requests to this machine refused: "))) << rows[0].toStdString();
        EXPECT_TRUE(rows[0].contains(here[0] + QLatin1Char('/'))) << rows[0].toStdString();
        for (qsizetype i = 0; i < askers.size(); ++i) {
            EXPECT_EQ(asked.filter(QStringLiteral("GET /ask%1.html").arg(i)).size(), 1) << asked.join(QLatin1Char('\n')).toStdString();
            const QString& row = rows[1 + i];
            if (!c.askersRefused[i].isEmpty()) {
                EXPECT_TRUE(row.contains(QStringLiteral("requests to this machine refused: ")) && row.contains(c.askersRefused[i]))
                    << c.askersRefused[i].toStdString() << " in " << row.toStdString();
            }
        }
        EXPECT_TRUE(rows[away].contains(QStringLiteral("FAILED: away - Error: home.z5.test is on this machine"))) << rows[away].toStdString();
        EXPECT_TRUE(rows[thenLocal].contains(QStringLiteral("Z5_Mark.bmp"))) << rows[thenLocal].toStdString();
        EXPECT_FALSE(rows[thenLocal].contains(QStringLiteral("refused"))) << rows[thenLocal].toStdString();
        EXPECT_FALSE(proxy.requested(QStringLiteral("home.z5.test")));
    }
}
