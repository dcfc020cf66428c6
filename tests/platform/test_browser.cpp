// The browser control on the web engine: its address form, its gate with
// the command scheme, its events, views hidden under other browsers, and
// views that have their page before they are first shown.

#include "platform/web/browser.h"
#include "platform/web/pagework.h"
#include "platform/win/controlarray.h"
#include "platform/win/form.h"
#include "platform/win/prompt.h"
#include "platform/base/paths.h"

#include "bigpage.h"
#include "qtprinters.h"
#include "httpserver.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace browser = platform::browser;

namespace {

const bool schemeRegistered = (browser::prepareBeforeApplication(), true);

struct Browsers {
    Browsers()
    {
        form.setWidth(6000);
        form.setHeight(4500);
        form.show();
    }
    browser::Browser& at(int i)
    {
        auto* b = array.at(i);
        if (!b)
            throw std::out_of_range("no browser");
        return *b;
    }
    bool load(int i, const QString& url)
    {
        at(i).navigate2(url);
        return testenv::waitFor([&] { return at(i).readyState() == browser::ReadyComplete && at(i).locationURL() == url; },
                                30000);
    }
    platform::forms::Form form;
    platform::forms::ControlArray<browser::Browser> array{form, QStringLiteral("WBMAIN")};
};

} // namespace

TEST(BrowserControl, AddressesHaveOneTextForm)
{
    const QString folder = testenv::freshDir(QStringLiteral("prog fä"));
    testenv::writeFile(folder + "/Index.htm", "x");
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {folder + "\\Index.htm", QUrl::fromLocalFile(folder + "/Index.htm").toString(QUrl::FullyEncoded)},
        {folder + "\\INDEX.HTM", QUrl::fromLocalFile(folder + "/Index.htm").toString(QUrl::FullyEncoded)},
        {"http://Example.COM/a b?q=ü", "http://example.com/a%20b?q=%C3%BC"},
        {"  http://example.com/  ", "http://example.com/"},
        {"example.com", "http://example.com"},
        {"127.0.0.1:8080/x.html", "http://127.0.0.1:8080/x.html"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"host.example:8080/x?q=1", "http://host.example:8080/x?q=1"},
        {"localhost:8080", "http://localhost:8080"},
        {"mailto:a@b.example", "mailto:a@b.example"},
        {"about:blank", "about:blank"},
        {"EVENT:Z5_DLSTAT_PAUSE", "event:Z5_DLSTAT_PAUSE"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browser::canonicalUrl(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(browser::canonicalUrl(folder + "\\Index.htm").contains("prog%20f%C3%A4"));
}

TEST(BrowserControl, GateSeesEveryNavigationAndCommandsNeverLoad)
{
    ASSERT_TRUE(schemeRegistered);
    testenv::HttpServer server;
    server.serve("/frames.html", "<html><frameset cols='50%,50%'><frame id='F1' name='F1' src='/f1.html'>"
                                 "<frame id='F2' name='F2' src='/f2.html'></frameset></html>");
    server.serve("/f1.html", "<html><body>one</body></html>");
    server.serve("/f2.html", "<html><body>two</body></html>");
    server.serve("/refused.html", "<html><body>no</body></html>");
    Browsers b;
    b.array.create(0);
    QList<browser::NavigationRequest> seen;
    bool throwIn = false;
    b.at(0).browserEvents().beforeNavigate2 = [&](browser::NavigationRequest& r) {
        seen << r;
        if (throwIn)
            throw std::runtime_error("gate failed");
        r.cancel = r.url.contains("refused");
    };
    ASSERT_TRUE(b.load(0, server.address("/frames.html")));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/f2.html") == 1; }));
    ASSERT_GE(seen.size(), 3);
    EXPECT_TRUE(seen[0].topLevel);
    int frames = 0;
    for (const auto& r : seen)
        if (!r.topLevel) {
            ++frames;
            EXPECT_EQ(r.pageUrl, server.address("/frames.html"));
        }
    EXPECT_EQ(frames, 2);

    // Refused, a failing gate, and the command scheme whatever the gate says.
    const QString before = b.at(0).locationURL();
    b.at(0).navigate2(server.address("/refused.html"));
    throwIn = true;
    b.at(0).navigate2(server.address("/f1.html?again"));
    QTest::qWait(800);
    throwIn = false;
    seen.clear();
    b.at(0).page()->runJavaScript("location.href = 'EVENT:anything';");
    ASSERT_TRUE(testenv::waitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.last().url, "event:anything");
    QTest::qWait(500);
    EXPECT_EQ(b.at(0).locationURL(), before);
    EXPECT_EQ(server.requestsFor("/refused.html"), 0);
    EXPECT_FALSE(server.requested("again"));
    // What reaches the command scheme other than by navigating fails.
    server.serve("/img.html", "<html><body><img src='event:Z5_X' onerror=\"document.title='refused'\" "
                              "onload=\"document.title='loaded'\"></body></html>");
    ASSERT_TRUE(b.load(0, server.address("/img.html")));
    EXPECT_TRUE(testenv::waitFor([&] { return b.at(0).locationName() == "refused"; }));
    EXPECT_TRUE(browser::isCommandUrl("Event:Z5_X"));
    EXPECT_FALSE(browser::isCommandUrl("events:Z5_X"));
}

TEST(BrowserControl, EventsOfALoad)
{
    testenv::HttpServer server;
    server.serve("/a.html", "<html><head><title>First</title></head><body><a href='/b.html'>b</a></body></html>");
    server.serve("/b.html", "<html><head><title>Second</title></head><body>b</body></html>");
    Browsers b;
    b.array.create(0);
    QStringList log;
    auto& e = b.at(0).browserEvents();
    e.downloadBegin = [&] { log << "begin"; };
    e.downloadComplete = [&] { log << "complete"; };
    e.documentComplete = [&](const QString& url, bool top) { log << "document " + url + (top ? " top" : ""); };
    e.titleChange = [&](const QString& t) { log << "title " + t; };
    e.commandStateChange = [&](int c, bool en) {
        if (c != browser::CmdStateUpdate)
            log << QStringLiteral("command %1 %2").arg(c).arg(en);
    };
    ASSERT_TRUE(b.load(0, server.address("/a.html")));
    ASSERT_TRUE(b.load(0, server.address("/b.html")));
    ASSERT_TRUE(testenv::waitFor([&] { return log.contains("title Second"); }));
    EXPECT_TRUE(log.contains("title First"));
    EXPECT_EQ(log.count("begin"), 2);
    EXPECT_EQ(log.count("complete"), 2);
    EXPECT_TRUE(log.contains("document " + server.address("/b.html") + " top"));
    EXPECT_EQ(log.count("command 2 1"), 1) << log.join(", ").toStdString(); // Back became possible once
    EXPECT_TRUE(b.at(0).canGoBack());
    EXPECT_FALSE(b.at(0).busy());
    EXPECT_EQ(b.at(0).locationName(), "Second");
    EXPECT_EQ(b.at(0).queryStatusWB(browser::CmdCopy), browser::CmdSupported);
    b.at(0).execWB(browser::CmdSelectAll);
    EXPECT_TRUE(testenv::waitFor([&] { return b.at(0).queryStatusWB(browser::CmdCopy) & browser::CmdEnabled; }));
}

TEST(BrowserControl, ViewsUnderAnotherBrowserAreNotDrawn)
{
    Browsers b;
    b.array.create(0)->place(0, 0, 3000, 3000);
    b.array.load(1)->setVisible(true);
    b.array.load(2)->setVisible(true);
    auto shown = [&](int i) { return b.at(i).widget()->isVisible(); };
    // Same place: only the top one is drawn; every Visible stays as set.
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(b.at(0).visible() && b.at(1).visible());
    b.at(0).bringToFront();
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(2));
    // Hidden or moved away, a browser no longer covers the others.
    b.at(0).setVisible(false);
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(1));
    b.at(2).place(0, 0, 1500, 1500);
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));
    b.array.unload(2);
    EXPECT_TRUE(shown(1));
}

// A view shown without a page makes one of the engine's default profile,
// which then stays for the whole run beside the shared one: a browser made
// on a shown form, first or loaded into its array, has its page already.
TEST(BrowserControl, ViewsHaveTheirPageWhenFirstShown)
{
    struct ShowWatch : QObject {
        int shown = 0;
        int withoutPage = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                if (auto* view = qobject_cast<QWebEngineView*>(watched)) {
                    ++shown;
                    if (!view->findChild<QWebEnginePage*>())
                        ++withoutPage;
                }
            return false;
        }
    } watch;
    Browsers b;
    qApp->installEventFilter(&watch);
    b.array.create(0);
    b.array.load(1)->setVisible(true);
    qApp->removeEventFilter(&watch);
    EXPECT_GE(watch.shown, 1);
    EXPECT_EQ(watch.withoutPage, 0);
    EXPECT_EQ(b.at(0).view()->page()->profile(), b.at(1).view()->page()->profile());
}

// Save Page As suggests the page's title as the file's name, its marks that
// no file name may hold made "_", and one web page extension: a page without
// a title (yet) is named by its address, which may end in one already.
TEST(BrowserControl, SavePageSuggestsTheTitleOrTheAddressWithOneExtension)
{
    testenv::HttpServer server;
    server.serve("/titled.html", "<html><head><title>Saved page</title></head><body>x</body></html>");
    server.serve("/page.html", "<html><body>no title</body></html>");
    server.serve("/old.HTM", "<html><body>no title</body></html>");
    server.serve("/report", "<html><head><title>Report.html</title></head><body>x</body></html>");
    server.serve("/marks", "<html><head><title>a/b: c?</title></head><body>x</body></html>");
    const QString host = QStringLiteral("127.0.0.1_%1_").arg(server.port());
    const struct {
        const char* path;
        QString suggested;
    } cases[] = {
        {"/titled.html", QStringLiteral("Saved page.html")},
        {"/page.html", host + QStringLiteral("page.html")},
        {"/old.HTM", host + QStringLiteral("old.HTM")},
        {"/report", QStringLiteral("Report.html")},
        {"/marks", QStringLiteral("a_b_ c_.html")},
    };
    QStringList asked;
    platform::prompt::setResponder([&asked](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        if (p.kind == QLatin1String("save"))
            asked << p.text;
        return platform::prompt::Answer{};
    });
    Browsers b;
    b.array.create(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        asked.clear();
        ASSERT_TRUE(b.load(0, server.address(QString::fromLatin1(c.path))));
        b.at(0).savePage(QStringLiteral("Save Page As"));
        EXPECT_EQ(asked.join(QLatin1Char('|')).toStdString(), c.suggested.toStdString());
    }
    platform::prompt::setResponder({});
}

// The first tab's browser stays when its tab closes: it is sent to the
// blank page and its tab lets it go. A page saved or printed from a dialog
// answered after that writes nothing, neither the page asked for nor the
// blank one; answered before, it writes the page.
TEST(BrowserControl, ASaveOrPrintAnsweredAfterTheTabLetItsBrowserGoWritesNothing)
{
    testenv::HttpServer server;
    server.serve("/a.html", "<html><head><title>Kept</title></head><body>alpha bravo</body></html>");
    const QString dir = testenv::freshDir(QStringLiteral("let go"));
    const struct {
        const char* what;
        const char* kind;
        QString file;
        std::function<void(browser::Browser&)> open;
    } cases[] = {
        {"Save Page As", "save", dir + QStringLiteral("/page.html"),
         [](browser::Browser& w) { w.savePage(QStringLiteral("Save Page As")); }},
        {"Print", "print", dir + QStringLiteral("/page.pdf"), [](browser::Browser& w) { w.printPage(); }},
    };
    Browsers b;
    b.array.create(0);
    for (const bool letGo : {true, false})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (letGo ? ", the browser let go" : ", the browser kept"));
        ASSERT_TRUE(b.load(0, server.address("/a.html")));
        QFile::remove(c.file);
        platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
            if (p.kind != QLatin1String(c.kind))
                return platform::prompt::Answer{};
            if (letGo)
                b.at(0).endTenancy();
            return platform::prompt::Answer{true, 0, c.file};
        });
        c.open(b.at(0));
        // What the engine was asked to do is followed to its end.
        if (letGo) {
            EXPECT_EQ(browser::pagework::pending(), 0) << "the engine was asked to write";
            QTest::qWait(2000);
            EXPECT_FALSE(QFile::exists(c.file));
        } else {
            EXPECT_TRUE(testenv::waitFor([&] { return browser::pagework::pending() == 0; }, 30000));
            EXPECT_GT(QFileInfo(c.file).size(), 0);
        }
    }
    platform::prompt::setResponder({});
}

// A print to a PDF file or a save of the page runs to its end whatever
// becomes of its browser right after it was asked: its tab closed (the
// control unloaded, or for the first tab's browser stopped and sent to the
// blank page), sent to another site, Stop, Back or Refresh. The
// engine never breaks, the file is whole, the page's old view goes once the
// engine has finished with it, and the browser shows what it was sent to.
TEST(BrowserControl, APrintOrSaveRunsToItsEndWhateverBecomesOfItsBrowser)
{
    testenv::HttpServer server;
    server.serve("/first.html", "<html><head><title>First</title></head><body>first</body></html>");
    server.serve("/next.html", "<html><head><title>Next</title></head><body>next</body></html>");
    server.serve("/big.html", testenv::bigPage(400 * 1024, "Long"));
    const QString dir = testenv::freshDir(QStringLiteral("work"));
    const struct {
        const char* what;
        const char* kind;
        QString file;
        std::function<void(browser::Browser&)> ask;
        std::function<bool(const QString&)> whole;
    } works[] = {
        {"a print", "print", dir + "/page.pdf", [](browser::Browser& w) { w.printPage(); }, testenv::wholePdf},
        {"a save", "save", dir + "/page.html", [](browser::Browser& w) { w.savePage(QStringLiteral("Save Page As")); },
         testenv::wholeSavedPage},
    };
    // Another site is another process of the engine's, which takes the
    // page's document away from the print.
    const QString elsewhere = QStringLiteral("http://localhost:%1/next.html").arg(server.port());
    const struct {
        const char* what;
        std::function<void(Browsers&)> act;
        QString shows; // the page the browser ends on; empty when it is gone
    } afters[] = {
        {"its control unloaded", [](Browsers& b) { b.array.unload(1); }, {}},
        {"let go as the first tab's browser is when its tab closes",
         [&](Browsers& b) {
             b.at(1).endTenancy();
             b.at(1).stop();
             b.at(1).navigate2(server.address("/next.html"));
         },
         server.address("/next.html")},
        {"sent to another site", [&](Browsers& b) { b.at(1).navigate2(elsewhere); }, elsewhere},
        {"stopped", [](Browsers& b) { b.at(1).stop(); }, server.address("/big.html")},
        {"sent back", [](Browsers& b) { b.at(1).goBack(); }, server.address("/first.html")},
        {"refreshed", [](Browsers& b) { b.at(1).refresh(); }, server.address("/big.html")},
    };
    Browsers b;
    b.array.create(0);
    b.array.create(2);
    // Browser 1 lies under browser 2 and stays there.
    const auto stacked = [&b] {
        const QObjectList views = b.at(1).widget()->parentWidget()->children();
        return views.indexOf(b.at(1).widget()) < views.indexOf(b.at(2).widget());
    };
    for (const auto& work : works)
    for (const auto& after : afters) {
        SCOPED_TRACE(std::string(work.what) + ", then " + after.what);
        if (!b.array.at(1))
            b.array.create(1);
        b.at(2).bringToFront();
        ASSERT_TRUE(b.load(1, server.address("/first.html")));
        ASSERT_TRUE(b.load(1, server.address("/big.html")));
        QFile::remove(work.file);
        platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
            if (p.kind != QLatin1String(work.kind))
                return platform::prompt::Answer{};
            return platform::prompt::Answer{true, 0, work.file};
        });
        const QPointer<QWebEngineView> asked = b.at(1).view();
        work.ask(b.at(1));
        EXPECT_EQ(browser::pagework::pending(), 1);
        after.act(b);
        EXPECT_TRUE(testenv::waitFor([] { return browser::pagework::pending() == 0; }, 120000));
        EXPECT_TRUE(work.whole(work.file)) << QFileInfo(work.file).size() << " bytes";
        EXPECT_TRUE(testenv::waitFor([&] { return asked.isNull() || (b.array.at(1) && asked == b.at(1).view()); }, 5000))
            << "the view at work stays once the engine has finished";
        if (!after.shows.isEmpty()) {
            EXPECT_TRUE(testenv::waitFor([&] { return b.at(1).locationURL() == after.shows && !b.at(1).busy(); }, 30000))
                << b.at(1).locationURL().toStdString();
            EXPECT_TRUE(stacked()) << "browser 1 came above browser 2";
        }
    }
    platform::prompt::setResponder({});
}

// A print or a save whose file cannot be written is told, with the file;
// nothing is told of one that is written.
TEST(BrowserControl, APrintOrSaveThatCannotWriteItsFileIsTold)
{
    testenv::HttpServer server;
    server.serve("/a.html", "<html><head><title>Told</title></head><body>alpha</body></html>");
    const QString dir = testenv::freshDir(QStringLiteral("told"));
    // Below a file: no folder can be made there.
    const QString nowhere = dir + QStringLiteral("/a file");
    ASSERT_TRUE(testenv::writeFile(nowhere, "not a folder"));
    QStringList told;
    browser::pagework::setTeller([&told](const browser::pagework::Unfinished& u) {
        told << QStringLiteral("%1 %2").arg(u.onPrinter ? "printer" : "file", u.name);
    });
    const struct {
        const char* kind;
        QString file;
        std::function<void(browser::Browser&)> ask;
        QStringList expected;
    } cases[] = {
        {"print", nowhere + "/page.pdf", [](browser::Browser& w) { w.printPage(); }, {"file " + nowhere + "/page.pdf"}},
        {"save", nowhere + "/page.html", [](browser::Browser& w) { w.savePage(QStringLiteral("Save Page As")); },
         {"file " + nowhere + "/page.html"}},
        {"print", dir + "/page.pdf", [](browser::Browser& w) { w.printPage(); }, {}},
        {"save", dir + "/page.html", [](browser::Browser& w) { w.savePage(QStringLiteral("Save Page As")); }, {}},
    };
    Browsers b;
    b.array.create(0);
    ASSERT_TRUE(b.load(0, server.address("/a.html")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        told.clear();
        platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
            return platform::prompt::Answer{p.kind == QLatin1String(c.kind), 0, c.file};
        });
        c.ask(b.at(0));
        EXPECT_TRUE(testenv::waitFor([] { return browser::pagework::pending() == 0; }, 30000));
        EXPECT_EQ(told, c.expected);
        EXPECT_EQ(QFileInfo::exists(c.file), c.expected.isEmpty());
    }
    platform::prompt::setResponder({});
    browser::pagework::setTeller({});
}

// A browser unloaded while a modal dialog of its page is open, as a page
// that closes its own tab does: the page's save and print dialogs belong to
// the window, a script's dialog is cancelled, and the view goes once the
// dialog has returned, not under it.
TEST(BrowserControl, ABrowserUnloadedWhileADialogOfItsPageIsOpenGoesOnceTheDialogHasReturned)
{
    testenv::HttpServer server;
    server.serve("/a.html", "<html><head><title>Dialogs</title></head><body>page</body></html>");
    const struct {
        const char* what;
        std::function<void(browser::Browser&)> open; // returns once the dialog has, or at once
    } cases[] = {
        {"the save dialog", [](browser::Browser& w) { w.savePage(QStringLiteral("Save Page As")); }},
        {"the print dialog", [](browser::Browser& w) { w.printPage(); }},
        {"a script's alert", [](browser::Browser& w) { w.page()->runJavaScript(QStringLiteral("alert('hello')")); }},
        {"a script's confirm", [](browser::Browser& w) { w.page()->runJavaScript(QStringLiteral("confirm('sure?')")); }},
        {"a script's prompt", [](browser::Browser& w) { w.page()->runJavaScript(QStringLiteral("prompt('name?', 'x')")); }},
    };
    Browsers b;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        b.array.create(0);
        ASSERT_TRUE(b.load(0, server.address("/a.html")));
        const QPointer<QWidget> view = b.at(0).widget();
        // The browser goes while the dialog shows; a dialog still open at
        // the next look is the user's to cancel.
        bool unloaded = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!unloaded) {
                unloaded = true;
                b.array.unload(0);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        look.start(200);
        c.open(b.at(0));
        EXPECT_TRUE(testenv::waitFor([&] { return unloaded && !QApplication::activeModalWidget() && view.isNull(); }, 20000))
            << "the dialog showed: " << unloaded << ", the view went: " << view.isNull();
    }
}
