// Page collections on real pages: the program with its real tabs and lists
// against loopback servers. Links of a page with frames, a capture from a
// selection made by a mouse drag, and the view page's buttons clicked.

#include "app/browserprogram.h"
#include "browsing/explorertabs.h"
#include "core/globals.h"
#include "core/settingsstore.h"
#include "lists/favorites.h"
#include "lists/listsservice.h"
#include "lists/liststores.h"
#include "lists/pagelinks.h"
#include "lists/pagequery.h"
#include "lists/snippetview.h"
#include "lists/websnippets.h"
#include "mainwindow/frmexplorer.h"
#include "platform/base/com.h"
#include "platform/base/paths.h"
#include "platform/web/browser.h"
#include "platform/win/prompt.h"

#include "httpserver.h"
#include "modaldriver.h"
#include "programwindow.h"
#include "qtprinters.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const bool schemeRegistered = (platform::browser::prepareBeforeApplication(), true);

class CollectionPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schemeRegistered);
        prog = testenv::prepareProgramFolder(QStringLiteral("prog fä"));
        ASSERT_FALSE(prog.isEmpty());
        program = testenv::showProgram(services);
        ASSERT_TRUE(program);
        window = &program->window();
    }

    void TearDown() override
    {
        platform::prompt::setResponder({});
        window = nullptr;
        program.reset();
    }

    ListsService& lists() { return *program->lists(); }
    platform::browser::Browser& current()
    {
        auto* b = dynamic_cast<platform::browser::Browser*>(services.Tabs().CurrentBrowser());
        if (!b)
            std::abort();
        return *b;
    }
    // The current tab shows url, loaded.
    bool load(const QString& url)
    {
        services.Tabs().NavigateCurrentTab(url);
        return testenv::waitFor(
            [&] {
                return services.Tabs().CurrentBrowser()->readyState() == platform::browser::ReadyComplete
                       && services.Tabs().CurrentBrowser()->locationURL() == url;
            },
            20000);
    }
    // Tab n shows url, loaded.
    bool tabShows(int tab, const QString& url)
    {
        return testenv::waitFor(
            [&] {
                const auto* b = services.Tabs().Browser(services.Tabs().TabBrowserMap(static_cast<int16_t>(tab)));
                return services.Tabs().TabCount() > tab && b && b->readyState() == platform::browser::ReadyComplete
                       && b->locationURL() == url;
            },
            20000);
    }
    // Tab n is the current tab.
    bool goTo(int tab)
    {
        services.Tabs().GoToTab(static_cast<int16_t>(tab));
        return testenv::waitFor([&] { return services.Tabs().CurrentTab() == tab; });
    }
    // A fresh window for the next case of a table.
    void restart()
    {
        window = nullptr;
        program.reset();
        program = testenv::showProgram(services);
        ASSERT_TRUE(program);
        window = &program->window();
    }
    // A value the page's own script computes.
    QVariant pageValue(const QString& script)
    {
        QVariant out;
        bool done = false;
        current().page()->runJavaScript(script, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        testenv::waitFor([&] { return done; }, 10000);
        return out;
    }
    // The middle of the first element the selector finds, in the page's pixels.
    QPoint centre(const QString& selector)
    {
        const QVariantList r = pageValue("(function(){var r=document.querySelector(\"" + selector
                                         + "\").getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                                   .toList();
        return r.size() == 2 ? QPoint(int(r[0].toDouble()), int(r[1].toDouble())) : QPoint();
    }
    QStringList scratchAddresses()
    {
        QStringList out;
        for (const auto& r : lists().pageLinks().scratch())
            out << r.columns[1];
        return out;
    }
    QString shot(const QString& name)
    {
        QTest::qWait(300);
        const QString dir = QStringLiteral(Z5_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name;
        window->window()->grab().save(path);
        return path;
    }

    testenv::HttpServer server;
    testenv::HttpServer other;
    QString prog;
    ServiceSet services;
    std::unique_ptr<BrowserProgram> program;
    frmExplorer* window = nullptr;
};

TEST_F(CollectionPages, LinksOfThePageAndTwoLevelsOfFramesInDocumentOrder)
{
    other.serve("/cross.html", "<html><body><a href='cross-link.mp3'>c</a></body></html>");
    server.serve("/d/s/page.html",
                 "<html><body><img src='img/p.gif'><a href='../up.mp3'>up</a>"
                 "<a href='play?f=a%20b.mp3'>eq</a><a href='#top'>hash</a><a href='mailto:x@y'>m</a>"
                 "<a href='javascript:void(0)'>js</a><a href='file:///music/f.mp3'>f</a>"
                 "<a href='ftp://ftp.example/pub/g.mp3'>g</a>"
                 "<map name='m'><area href='area.html' shape='rect' coords='0,0,9,9'></map>"
                 "<iframe src='frame1.html'></iframe><iframe src='"
                     + other.address("/cross.html").toUtf8() + "'></iframe></body></html>");
    server.serve("/d/s/frame1.html", "<html><body><a href='f1.mp3'>f1</a><iframe src='frame2.html'></iframe></body></html>");
    server.serve("/d/s/frame2.html", "<html><body><a href='f2.mp3'>f2</a><iframe src='frame3.html'></iframe></body></html>");
    server.serve("/d/s/frame3.html", "<html><body><a href='f3.mp3'>f3</a></body></html>");
    ASSERT_TRUE(load(server.address("/d/s/page.html")));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/d/s/frame3.html") == 1 && other.requestsFor("/cross.html") == 1; }));
    ASSERT_TRUE(testenv::waitFor([&] {
        return pageValue("document.querySelector('iframe').contentDocument.querySelector('iframe')"
                         ".contentDocument.querySelector('iframe').contentDocument.readyState")
                   .toString()
               == "complete";
    }));
    const QString base = server.address("/d/");
    ASSERT_TRUE(lists().pageLinks().CollectPageLinks(AskedPage::OfCurrentTab(services.Tabs()), ListKind::None, 1, 0));
    EXPECT_EQ(scratchAddresses(),
              (QStringList{base + "up.mp3", base + "s/play?f=a%20b.mp3", "javascript:void(0)", "file:///music/f.mp3",
                           "ftp://ftp.example/pub/g.mp3", base + "s/area.html", base + "s/img/p.gif", base + "s/f1.mp3",
                           base + "s/f2.mp3"}));
    lists().pageLinks().scratch().clear();
}

TEST_F(CollectionPages, TenThousandLinksGiveTenThousandRows)
{
    QByteArray body = "<html><body>";
    for (int i = 0; i < 10000; ++i)
        body += "<a href='m/" + QByteArray::number(i) + ".mp3'>song " + QByteArray::number(i) + "</a>\n";
    server.serve("/many.html", body + "</body></html>");
    ASSERT_TRUE(load(server.address("/many.html")));
    lists().AddPageLinksToList(ListKind::Audio, 2, 0);
    ASSERT_EQ(lists().stores()[ListKind::Audio].count(), 10000);
    EXPECT_EQ(lists().stores()[ListKind::Audio].column(10000, 1), server.address("/m/9999.mp3"));
    EXPECT_EQ(lists().stores()[ListKind::Audio].column(1, 4), QStringLiteral("song 0"));
}

TEST_F(CollectionPages, ASelectionDraggedWithTheMouseIsCapturedAsASnippet)
{
    const QString docs = testenv::freshDir(QStringLiteral("docs"));
    server.serve("/cap.html", "<html><head><title>Cap</title></head><body style='margin:0'>"
                              "<p id='t' style='font-size:40px;margin:0'>Drag over <b>these</b> words</p>"
                              "<p style='font-size:40px;margin:0'><a href='/'>home</a> <img src='i/x.gif' alt='x'></p>"
                              "</body></html>");
    ASSERT_TRUE(load(server.address("/cap.html")));
    QWidget* input = current().inputWidget();
    ASSERT_TRUE(input);
    // A drag from the start of the first line to the end of the second.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QTest::mousePress(input, Qt::LeftButton, {}, QPoint(2, 20));
        for (int x = 10; x <= 300; x += 20)
            QTest::mouseMove(input, QPoint(x, 20 + x / 5));
        QTest::mouseMove(input, QPoint(300, 75));
        QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(300, 75));
        if (testenv::waitFor([&] { return pageValue("String(window.getSelection())").toString().contains("home"); }, 1000))
            break;
    }
    ASSERT_TRUE(pageValue("String(window.getSelection())").toString().contains("these words"));

    lists().ChooseList(ListKind::WebSnippet);
    lists().ShowCurrentList();
    {
        const testenv::DocumentsAt documents(docs);
        // The snippet list's capture button, clicked twice.
        QWidget* capture = window->cmdPLControl[2].widget();
        ASSERT_TRUE(capture && capture->isVisible());
        EXPECT_EQ(window->cmdPLControl[2].toolTipText().trimmed(), QStringLiteral("Add Web Snippet"));
        for (int n = 1; n <= 2; ++n) {
            QTest::mouseClick(capture, Qt::LeftButton, {}, capture->rect().center());
            ASSERT_TRUE(testenv::waitFor([&] { return lists().stores()[ListKind::WebSnippet].count() == n; }, 20000));
        }
    }
    const QString folder = docs + QStringLiteral("/Z5 Collection");
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    files.sort();
    ASSERT_EQ(files, (QStringList{"Drag over these words home(1).Z5S", "Drag over these words home.Z5S"}));
    const QStringList lines = QString::fromUtf8(testenv::readFile(folder + QLatin1Char('/') + files[1])).split("\r\n");
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Drag over these words home"));
    EXPECT_EQ(lines[2], server.address("/cap.html"));
    const QString html = lines.mid(4).join(QString());
    EXPECT_TRUE(html.contains("<a href='" + server.address("/") + "'>home</a>")) << html.toStdString();
    EXPECT_TRUE(html.contains("src='" + server.address("/i/x.gif") + "'")) << html.toStdString();
    EXPECT_TRUE(html.endsWith("</BODY></HTML>")) << html.toStdString();
    EXPECT_EQ(lists().stores()[ListKind::WebSnippet].count(), 2);
    EXPECT_EQ(lists().stores()[ListKind::WebSnippet].text(2), QStringLiteral("Drag over these words home(1)"));
}

// A snippet of a busy page: the page thinks a while before it answers, and
// meanwhile the user chooses the other tab, closes the page's tab (on a
// browser of its own, or on the first browser, which stays for the tab
// left) or closes the window. The snippet is the busy page's, with its
// address and its own links, or there is none, then or later.
TEST_F(CollectionPages, ASnippetOfABusyPageIsThatPagesOrNoneWhenItsTabOrTheWindowGoesMeanwhile)
{
    const QString docs = testenv::freshDir(QStringLiteral("docs"));
    const QString folder = docs + QStringLiteral("/Z5 Collection");
    server.serve("/a.html", "<html><head><title>Page A</title></head><body>"
                            "<p id='s'>Words of A <a href='rel.html'>A</a></p></body></html>");
    other.serve("/b.html", "<html><head><title>Page B</title>"
                           "<script>function busy(ms){var end=Date.now()+ms;while(Date.now()<end){}}</script></head>"
                           "<body><p id='s'>Words of B <a href='rel.html'>B</a></p></body></html>");
    const QString busyAddress = other.address("/b.html");
    enum class Meanwhile { OtherTabChosen, TabClosed, WindowClosed };
    const struct {
        const char* what;
        bool busyInFirstTab;
        Meanwhile meanwhile;
    } cases[] = {
        {"the other tab chosen", false, Meanwhile::OtherTabChosen},
        {"its tab closed", false, Meanwhile::TabClosed},
        {"its tab, on the first browser, closed", true, Meanwhile::TabClosed},
        {"the window closed", false, Meanwhile::WindowClosed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(restart());
        }
        const int busyTab = c.busyInFirstTab ? 0 : 1;
        ASSERT_TRUE(load(c.busyInFirstTab ? busyAddress : server.address("/a.html")));
        const QString second = c.busyInFirstTab ? server.address("/a.html") : busyAddress;
        services.Tabs().NavigateInNewTab(second);
        ASSERT_TRUE(tabShows(1, second));
        ASSERT_TRUE(goTo(busyTab));
        ASSERT_EQ(pageValue("window.getSelection().selectAllChildren(document.getElementById('s'));"
                            "String(window.getSelection())").toString(),
                  QStringLiteral("Words of B B"));

        // The page's own script keeps it busy; the snippet's questions wait behind it.
        const QDeadlineTimer busyEnds(4000);
        current().page()->runJavaScript(QStringLiteral("busy(4000)"));
        bool happened = false;
        QTimer::singleShot(300, [&] {
            switch (c.meanwhile) {
            case Meanwhile::OtherTabChosen: services.Tabs().GoToTab(static_cast<int16_t>(1 - busyTab)); break;
            case Meanwhile::TabClosed: services.Tabs().CloseTab(static_cast<int16_t>(busyTab), false); break;
            case Meanwhile::WindowClosed: window->Form_Unload(); break;
            }
            happened = true;
        });
        {
            const testenv::DocumentsAt documents(docs);
            lists().CaptureSelectionAsSnippet();
            ASSERT_TRUE(happened) << "the page answered before anything happened";
            // A late answer writes nothing either.
            QTest::qWait(static_cast<int>(busyEnds.remainingTime()) + 500);
        }
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (c.meanwhile != Meanwhile::OtherTabChosen) {
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(lists().stores()[ListKind::WebSnippet].count(), 0);
            continue;
        }
        ASSERT_EQ(files, QStringList{QStringLiteral("Words of B B.Z5S")});
        const QStringList lines = QString::fromUtf8(testenv::readFile(folder + QLatin1Char('/') + files[0])).split("\r\n");
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[2], busyAddress);
        const QString html = lines.mid(4).join(QString());
        EXPECT_TRUE(html.contains("<a href='" + other.address("/rel.html") + "'>B</a>")) << html.toStdString();
        QDir(folder).removeRecursively();
    }
}

// With nothing selected a snippet holds the element pressed last, but only
// one pressed in the page it is taken from: once another page is current
// (a new tab, a new page in the tab, another tab chosen, the pressed page's
// tab closed) the snippet holds no element and is named after its page.
TEST_F(CollectionPages, ASnippetFallsBackOnlyOnAnElementPressedInItsOwnPage)
{
    const QString docs = testenv::freshDir(QStringLiteral("docs"));
    const QString folder = docs + QStringLiteral("/Z5 Collection");
    for (const char* page : {"a", "b"}) {
        const QByteArray name = QByteArray(page).toUpper();
        server.serve(QStringLiteral("/%1.html").arg(QLatin1String(page)),
                     "<html><head><title>Page " + name + "</title></head><body style='margin:0'>"
                     "<p id='p' style='font-size:40px;margin:0'>Words of " + name + "</p>"
                     "<p id='q' style='font-size:40px;margin:0'><a href='#q'>to q</a></p>"
                     "<div style='height:3000px'></div></body></html>");
    }
    const QString a = server.address("/a.html");
    const QString b = server.address("/b.html");
    enum class Then { Nothing, NewTab, SameTab, InPageLink, OtherTabChosen, BackToItsTab, PressedTabClosed, FirstTabClosed };
    const struct {
        const char* what;
        Then then;
        const char* page; // where the snippet is taken
        const char* name;
        const char* body;
    } cases[] = {
        {"pressed on A, taken on A", Then::Nothing, "/a.html", "Words of A", "<p id='p' style='font-size:40px;margin:0'>Words of A</p>"},
        {"pressed on A, followed an in-page link", Then::InPageLink, "/a.html#q", "to q", "<a href='#q'>to q</a>"},
        {"pressed on A, chose tab B and A again", Then::BackToItsTab, "/a.html", "Words of A",
         "<p id='p' style='font-size:40px;margin:0'>Words of A</p>"},
        {"pressed on A, opened B in a new tab", Then::NewTab, "/b.html", "Page B", ""},
        {"pressed on A, typed B in the same tab", Then::SameTab, "/b.html", "Page B", ""},
        {"pressed on A, chose the tab of B", Then::OtherTabChosen, "/b.html", "Page B", ""},
        {"pressed on B, closed its tab, taken on A", Then::PressedTabClosed, "/a.html", "Page A", ""},
        {"pressed on A, closed its tab, the first, taken on B", Then::FirstTabClosed, "/b.html", "Page B", ""},
    };
    // A real press on the element, until the program has taken it.
    const auto press = [&](const char* selector, const char* words) {
        const DocumentSinks& sinks = program->tabs()->sinks();
        const QPoint at = centre(QLatin1String(selector));
        for (int attempt = 0; attempt < 20 && !sinks.ClickedElementHtml.contains(QLatin1String(words)); ++attempt) {
            QTest::mouseClick(current().inputWidget(), Qt::LeftButton, {}, at);
            testenv::waitFor([&] { return sinks.ClickedElementHtml.contains(QLatin1String(words)); }, 500);
        }
        return sinks.ClickedElementHtml.contains(QLatin1String(words));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(restart());
        }
        // Presses are taken while the snippet list shows.
        lists().ChooseList(ListKind::WebSnippet);
        lists().ShowCurrentList();
        ASSERT_TRUE(load(a));
        if (c.then == Then::OtherTabChosen || c.then == Then::BackToItsTab || c.then == Then::PressedTabClosed
            || c.then == Then::FirstTabClosed) {
            services.Tabs().NavigateInNewTab(b);
            ASSERT_TRUE(tabShows(1, b));
            ASSERT_TRUE(goTo(c.then == Then::PressedTabClosed ? 1 : 0));
        }
        if (c.then == Then::PressedTabClosed)
            ASSERT_TRUE(press("#p", "Words of B"));
        else
            ASSERT_TRUE(press(c.then == Then::InPageLink ? "#q a" : "#p", c.then == Then::InPageLink ? "to q" : "Words of A"));
        switch (c.then) {
        case Then::Nothing: break;
        case Then::InPageLink:
            ASSERT_TRUE(testenv::waitFor([&] { return current().locationURL() == a + QStringLiteral("#q"); }));
            break;
        case Then::NewTab:
            services.Tabs().NavigateInNewTab(b);
            ASSERT_TRUE(tabShows(1, b));
            ASSERT_TRUE(goTo(1));
            break;
        case Then::SameTab: ASSERT_TRUE(load(b)); break;
        case Then::OtherTabChosen: ASSERT_TRUE(goTo(1)); break;
        case Then::BackToItsTab:
            ASSERT_TRUE(goTo(1));
            ASSERT_TRUE(goTo(0));
            break;
        case Then::PressedTabClosed:
        case Then::FirstTabClosed:
            // The first tab's browser stays for the tab left.
            services.Tabs().CloseTab(c.then == Then::PressedTabClosed ? 1 : 0, false);
            ASSERT_TRUE(testenv::waitFor([&] { return services.Tabs().TabCount() == 1 && services.Tabs().CurrentTab() == 0; }));
            ASSERT_TRUE(testenv::waitFor([&] { return current().readyState() == platform::browser::ReadyComplete; }));
            break;
        }
        ASSERT_EQ(pageValue("String(window.getSelection())").toString(), QString()) << "the page holds a selection";
        {
            const testenv::DocumentsAt documents(docs);
            lists().CaptureSelectionAsSnippet();
        }
        const QStringList files = QDir(folder).entryList(QDir::Files);
        EXPECT_EQ(files, QStringList{QLatin1String(c.name) + QStringLiteral(".Z5S")});
        const QStringList lines = QString::fromUtf8(testenv::readFile(folder + QLatin1Char('/') + files.value(0))).split("\r\n");
        EXPECT_EQ(lines.value(2), server.address(QLatin1String(c.page)));
        EXPECT_EQ(lines.mid(4).join(QString()), QStringLiteral("<HTML><BODY>%1</BODY></HTML>").arg(QLatin1String(c.body)));
        QDir(folder).removeRecursively();
    }
}

TEST_F(CollectionPages, TheViewPageButtonsSendTheirPathAndForeignMarkupSendsNothing)
{
    const QString dir = testenv::freshDir(QStringLiteral("snip dir"));
    const QString path = dir + QStringLiteral("/a b #%'Ü.Z5S");
    server.serve("/hit", "hit");
    testenv::writeFile(path, SnippetFileBytes(QStringLiteral("Ü name"), QStringLiteral("a comment"), server.address("/"),
                                              QStringLiteral("Dec 08, 2026 01:18 AM"),
                                              QStringLiteral("<HTML><BODY><p id='c'>content</p>"
                                                             "<script>document.title='ran';location.href='event:Z5_VIEWSP_CLOSE-x'</script>"
                                                             "<img src='nothing.gif' onerror=\"document.title='onerror'\">"
                                                             "<meta http-equiv='refresh' content='1;url=EVENT:Z5_VIEWSP_CLOSE-")
                                                  + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                                                  + QStringLiteral("'><a id='l' href='EVENT:Z5_VIEWSP_CLOSE-")
                                                  + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                                                  + QStringLiteral("'>link</a></BODY></HTML>"),
                                              true));
    window->CollectionFormat = QStringLiteral("111111");
    lists().ShowSnippetViewPage(0, path);
    const QString pageUrl = QUrl::fromLocalFile(lists().snippetView().PageFilePath(0)).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(testenv::waitFor([&] {
        return current().readyState() == platform::browser::ReadyComplete && current().locationURL() == pageUrl;
    }, 20000));
    ASSERT_TRUE(testenv::waitFor([&] { return pageValue("document.getElementById('c') !== null").toBool(); }));
    shot(QStringLiteral("snippet-view-mode0.png"));
    // The snippet's script and handler did not run; its refresh is gone.
    QTest::qWait(1500);
    EXPECT_NE(pageValue("document.title").toString(), QStringLiteral("ran"));
    EXPECT_NE(pageValue("document.title").toString(), QStringLiteral("onerror"));
    EXPECT_EQ(current().locationURL(), pageUrl);
    EXPECT_EQ(services.Tabs().TabCount(), 1);

    QWidget* input = current().inputWidget();
    // A click on the snippet's link to a command address goes nowhere.
    QTest::mouseClick(input, Qt::LeftButton, {}, centre("#l"));
    QTest::qWait(1000);
    EXPECT_EQ(current().locationURL(), pageUrl);

    // Save: the save picker is asked, and the snippet goes where it says.
    const QString saved = dir + QStringLiteral("/saved.Z5S");
    QStringList asked;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        asked << p.kind + QLatin1Char(':') + p.title;
        platform::prompt::Answer a;
        a.accepted = true;
        a.text = saved;
        a.paths = {saved};
        return a;
    });
    QTest::mouseClick(input, Qt::LeftButton, {}, centre("input[name=Z5SAVE]"));
    ASSERT_TRUE(testenv::waitFor([&] { return QFile::exists(saved); }, 10000)) << asked.join(',').toStdString();
    EXPECT_EQ(asked, QStringList{"save:Save Snippet"});
    EXPECT_FALSE(QFile::exists(path)) << "a snippet file saved elsewhere moves";
    EXPECT_TRUE(testenv::readFile(saved).startsWith("saved\r\na comment\r\n"));

    // The page of the saved file is shown (the page itself, not only its
    // file: the old page may still read as complete before the new one
    // begins loading).
    ASSERT_TRUE(testenv::waitFor([&] {
        return current().readyState() == platform::browser::ReadyComplete
               && pageValue("document.documentElement.outerHTML.includes('saved.Z5S') && document.querySelector('input[name=Z5CLOSE]') !== null").toBool();
    }, 20000));
    shot(QStringLiteral("snippet-view-saved.png"));

    // Edit: the input dialog opens over the window; a new name and comment
    // typed there and its OK button clicked rename the file and rewrite it.
    platform::prompt::setResponder({});
    bool edited = false;
    testenv::whenActive<QWidget>(
        [&](QWidget& dialog) {
            QList<QLineEdit*> boxes = dialog.findChildren<QLineEdit*>();
            boxes.removeIf([](QLineEdit* e) { return !e->isVisible(); });
            std::sort(boxes.begin(), boxes.end(), [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(boxes[0]->text(), QStringLiteral("saved"));
            for (const auto& [box, text] : {std::pair{boxes[0], QStringLiteral("Édited #1")}, std::pair{boxes[1], QStringLiteral("new comment")}}) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, text);
            }
            QLabel* ok = nullptr;
            for (QLabel* l : dialog.findChildren<QLabel*>())
                if (l->text() == QLatin1String("OK") && l->isVisible())
                    ok = l;
            ASSERT_NE(ok, nullptr);
            QWidget* button = ok->parentWidget();
            edited = true;
            QTest::mouseClick(button, Qt::LeftButton, {}, ok->geometry().center());
        },
        1500);
    QTest::mouseClick(input, Qt::LeftButton, {}, centre("input[name=Z5EDIT]"));
    const QString renamed = dir + QStringLiteral("/Édited #1.Z5S");
    ASSERT_TRUE(testenv::waitFor([&] { return edited && QFile::exists(renamed); }, 30000));
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_TRUE(testenv::readFile(renamed).startsWith("Édited #1\r\nnew comment\r\n"));
    // The name and the comment are written one after the other, and the view
    // page is shown again after each: the page is waited for until it shows
    // the new comment, not only once its file holds it (the second showing
    // may not have begun yet, and would reload the page under the clicks).
    ASSERT_TRUE(testenv::waitFor([&] {
        return current().readyState() == platform::browser::ReadyComplete
               && pageValue("document.body.innerText.includes('new comment') && document.querySelector('input[name=Z5CLOSE]') !== null").toBool();
    }, 20000));
    // Offscreen, nothing gives the window back its activation once the dialog is gone.
    window->window()->activateWindow();
    ASSERT_TRUE(testenv::waitFor([&] { return QApplication::activeWindow() == window->window(); }));
    services.Tabs().NavigateInNewTab(server.address("/hit"));
    ASSERT_TRUE(testenv::waitFor([&] { return services.Tabs().TabCount() == 2; }));
    services.Tabs().GoToTab(0);
    ASSERT_TRUE(testenv::waitFor([&] { return services.Tabs().CurrentTab() == 0; }));
    input = current().inputWidget();
    // A view just shown again may drop a click that comes before its first
    // frame; the click is repeated until the tab goes (bounded).
    for (int attempt = 0; attempt < 5 && services.Tabs().TabCount() == 2; ++attempt) {
        QTest::mouseClick(input, Qt::LeftButton, {}, centre("input[name=Z5CLOSE]"));
        testenv::waitFor([&] { return services.Tabs().TabCount() == 1; }, 4000);
    }
    EXPECT_EQ(services.Tabs().TabCount(), 1);
}

TEST_F(CollectionPages, TheViewPageButtonsWorkWhateverFramesTheSnippetHoldsAndAFramesCommandIsRefused)
{
    const QString dir = testenv::freshDir(QStringLiteral("framed"));
    const QString path = dir + QStringLiteral("/framed.Z5S");
    const QString close = QStringLiteral("EVENT:Z5_VIEWSP_CLOSE-") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    // The web frame tries both ways a frame has: a link to the top and its
    // own script on a click; it fills the frame so that a click lands on it.
    server.serve("/frame.html", ("<html><body style='margin:0'><a id='f' target='_top' href='" + close
                                 + "' style='display:block;width:100%;height:100%'>frame</a><script>"
                                   "document.addEventListener('click',function(){top.location.href='"
                                 + close + "';});</script></body></html>").toUtf8());
    server.serve("/moving.html", "<html><body><script>location.href='/frame.html?moved';</script></body></html>");
    server.serve("/hit", "hit");
    testenv::writeFile(path, SnippetFileBytes(QStringLiteral("framed"), QStringLiteral("with frames"), server.address("/"),
                                              QStringLiteral("Dec 08, 2026 01:18 AM"),
                                              QStringLiteral("<HTML><BODY><iframe id='web' style='width:300px;height:120px' src='")
                                                  + server.address("/frame.html")
                                                  + QStringLiteral("'></iframe><iframe src='data:text/html,<p>data</p>'></iframe>"
                                                                   "<iframe srcdoc='<p>srcdoc</p>'></iframe><iframe></iframe>"
                                                                   "<iframe src='")
                                                  + server.address("/moving.html") + QStringLiteral("'></iframe></BODY></HTML>"),
                                              true));
    window->CollectionFormat = QStringLiteral("111111");
    services.Tabs().NavigateInNewTab(server.address("/hit"));
    ASSERT_TRUE(testenv::waitFor([&] { return services.Tabs().TabCount() == 2; }));
    services.Tabs().GoToTab(0);
    ASSERT_TRUE(testenv::waitFor([&] { return services.Tabs().CurrentTab() == 0; }));
    lists().ShowSnippetViewPage(0, path);
    const QString pageUrl = QUrl::fromLocalFile(lists().snippetView().PageFilePath(0)).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(testenv::waitFor([&] {
        return current().readyState() == platform::browser::ReadyComplete && current().locationURL() == pageUrl
               && server.log().contains(QStringLiteral("GET /frame.html")) && server.log().contains(QStringLiteral("GET /frame.html?moved"));
    }, 20000)) << "the web frames never loaded";
    shot(QStringLiteral("snippet-view-frames.png"));
    QWidget* input = current().inputWidget();

    // A click in the web frame: its link and its script both try Close.
    QTest::mouseClick(input, Qt::LeftButton, {}, centre("#web"));
    QTest::qWait(1500);
    EXPECT_EQ(services.Tabs().TabCount(), 2) << "a frame's command closed the tab";
    EXPECT_EQ(current().locationURL(), pageUrl);

    // Edit: the input dialog is asked for (and cancelled).
    QStringList asked;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        asked << p.kind + QLatin1Char(':') + p.title;
        return platform::prompt::Answer{};
    });
    QTest::mouseClick(input, Qt::LeftButton, {}, centre("input[name=Z5EDIT]"));
    ASSERT_TRUE(testenv::waitFor([&] { return !asked.isEmpty(); }, 10000)) << "Edit opened no dialog";
    EXPECT_EQ(asked, QStringList{"input:Edit Web Snippet"});

    // Close closes the tab (a view may drop a click before its first frame:
    // repeated until the tab goes, bounded).
    for (int attempt = 0; attempt < 5 && services.Tabs().TabCount() == 2; ++attempt) {
        QTest::mouseClick(input, Qt::LeftButton, {}, centre("input[name=Z5CLOSE]"));
        testenv::waitFor([&] { return services.Tabs().TabCount() == 1; }, 4000);
    }
    EXPECT_EQ(services.Tabs().TabCount(), 1);
}

TEST_F(CollectionPages, AGroupFolderChosenInThePickerOpensEachShortcutInATab)
{
    const QString dir = testenv::freshDir(QStringLiteral("group fä"));
    for (const char* n : {"b", "a", "c"})
        testenv::writeFile(dir + QStringLiteral("/%1.url").arg(QLatin1String(n)),
                           ShortcutFileBytes(server.address(QStringLiteral("/g/%1.html").arg(QLatin1String(n)))));
    for (const char* n : {"a", "b", "c"})
        server.serve(QStringLiteral("/g/%1.html").arg(QLatin1String(n)),
                     "<html><head><title>" + QByteArray(n) + "</title></head><body>" + QByteArray(n) + "</body></html>");
    QStringList asked;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        asked << p.kind;
        platform::prompt::Answer a;
        a.accepted = true;
        a.text = dir;
        a.paths = {dir};
        return a;
    });
    // A tab that shows the blank page takes the first shortcut; the picker
    // hands the folder to the program's tick, which opens the group.
    services.Tabs().NavigateCurrentTab(QUrl::fromLocalFile(prog + QStringLiteral("/Common/Z5_BlankPage.HTM")).toString());
    ASSERT_TRUE(testenv::waitFor([&] {
        return current().readyState() == platform::browser::ReadyComplete
               && current().locationURL().endsWith(QLatin1String("/Z5_BlankPage.HTM"));
    }, 20000));
    lists().SelectGroupFolder();
    EXPECT_EQ(asked, QStringList{"folder"});
    ASSERT_TRUE(testenv::waitFor([&] {
        return server.requestsFor("/g/a.html") == 1 && server.requestsFor("/g/b.html") == 1
               && server.requestsFor("/g/c.html") == 1;
    }, 30000));
    ASSERT_TRUE(testenv::waitFor([&] { return GroupOpening == 0; }, 30000));
    // A page's request reaches the server before its tab shows its address.
    const QStringList expected{server.address("/g/a.html"), server.address("/g/b.html"), server.address("/g/c.html")};
    QStringList shown;
    const auto shownNow = [&] {
        shown.clear();
        for (int16_t t = 0; t < services.Tabs().TabCount(); ++t)
            if (auto* b = services.Tabs().Browser(services.Tabs().TabBrowserMap(t)))
                shown << b->locationURL();
        return shown == expected;
    };
    EXPECT_TRUE(testenv::waitFor(shownNow, 20000)) << shown.join(QLatin1Char(' ')).toStdString();
    QTest::qWait(500);
    EXPECT_EQ(server.requestsFor("/g/a.html") + server.requestsFor("/g/b.html") + server.requestsFor("/g/c.html"), 3);
}

// A page of the group that never answers holds the group only until its
// time is up: it is stopped, and the group goes on to the next page and ends.
TEST_F(CollectionPages, AGroupPageThatNeverAnswersIsStoppedWhenItsTimeIsUp)
{
    const QString dir = testenv::freshDir(QStringLiteral("group held"));
    testenv::writeFile(dir + QStringLiteral("/a.url"), ShortcutFileBytes(server.address("/g/held.html")));
    testenv::writeFile(dir + QStringLiteral("/b.url"), ShortcutFileBytes(server.address("/g/b.html")));
    server.hold(QStringLiteral("/g/held.html"));
    server.serve(QStringLiteral("/g/b.html"), "<html><head><title>b</title></head><body>b</body></html>");
    server.serve(QStringLiteral("/shown.html"), "<html><body>shown</body></html>");
    ASSERT_TRUE(load(server.address("/shown.html")));
    window->UnreachableTimeout = 1;
    lists().OpenGroupFolder(2, dir);
    ASSERT_EQ(services.Tabs().TabCount(), 3);
    EXPECT_EQ(GroupOpening, -1) << "the pages load after the call";
    ASSERT_TRUE(testenv::waitFor([&] { return GroupOpening == 0; }, 30000)) << "the group never ended";
    const platform::browser::IBrowser* held = services.Tabs().Browser(services.Tabs().TabBrowserMap(1));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->readyState(), platform::browser::ReadyComplete) << "the late page was stopped";
    EXPECT_EQ(server.requestsFor("/g/b.html"), 1);
    server.releaseHeld();
}

TEST_F(CollectionPages, TheViewPageOfTheWholeListAndOfTheSelectedSnippetsMerged)
{
    const QString dir = testenv::freshDir(QStringLiteral("snip list"));
    const QStringList names{QStringLiteral("a b #%'Ü"), QStringLiteral("second"), QStringLiteral("third")};
    auto& rows = lists().stores()[ListKind::WebSnippet];
    rows.clear();
    for (const QString& name : names) {
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".Z5S");
        testenv::writeFile(path, SnippetFileBytes(name, QStringLiteral("about ") + name, server.address("/"),
                                                  QStringLiteral("Dec 08, 2026 01:18 AM"),
                                                  QStringLiteral("<HTML><BODY><p class='c'>body of ") + name.toHtmlEscaped()
                                                      + QStringLiteral("</p></BODY></HTML>"),
                                                  true));
        rows.setColumn(rows.add(name), 1, path);
    }
    window->CollectionFormat = QStringLiteral("111111");
    const QString pageUrl = QUrl::fromLocalFile(lists().snippetView().PageFilePath(0)).toString(QUrl::FullyEncoded);
    const auto shown = [&](int bodies, const QString& first) {
        return testenv::waitFor([&] {
            return current().readyState() == platform::browser::ReadyComplete && current().locationURL() == pageUrl
                   && pageValue("document.querySelectorAll('p.c').length").toInt() == bodies
                   && pageValue("document.querySelector('p.c').textContent").toString() == first;
        }, 20000);
    };

    // The whole list: every snippet with its header, Close on the first.
    lists().ShowSnippetViewPage(1, QString());
    ASSERT_TRUE(shown(3, QStringLiteral("body of a b #%'Ü")));
    EXPECT_EQ(pageValue("document.querySelectorAll('input[name=Z5CLOSE]').length").toInt(), 1);
    EXPECT_EQ(pageValue("document.querySelectorAll('input[name=Z5SAVE]').length").toInt(), 0);
    shot(QStringLiteral("snippet-view-mode1.png"));

    // The selected rows merged into one new snippet under one header.
    rows.setMultiSelect(true);
    rows.setSelected(1, true);
    rows.setSelected(3, true);
    lists().ShowSnippetViewPage(3, QString());
    ASSERT_TRUE(shown(2, QStringLiteral("body of a b #%'Ü")));
    EXPECT_EQ(pageValue("document.querySelectorAll('p.c')[1].textContent").toString(), QStringLiteral("body of third"));
    EXPECT_EQ(pageValue("document.querySelectorAll('input[name=Z5SAVE]').length").toInt(), 1);
    shot(QStringLiteral("snippet-view-mode3.png"));
}

} // namespace
