// Page collections without a web engine: the snippet text routines and
// files, shortcut files and the page icon, the link rules on pages a fake
// browser answers for, the view page's text and its commands, and group
// opening on fake tabs.

#include "core/shellnames.h"
#include "lists/favorites.h"
#include "lists/pagelinks.h"
#include "lists/pagequery.h"
#include "lists/snippetview.h"
#include "lists/websnippets.h"
#include "platform/win/pagequeries.h"

#include "../browsing/fakebrowser.h"
#include "listsfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

using platform::browser::FakeBrowser;

namespace {

TEST(SnippetText, NormalizeDropsTheHeaderAndBareBodyAndTableTags)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<HTML><BODY bgcolor='#000000' onload='x()'><TABLE width='50%'>", "<HTML><BODY><TABLE>"},
        {"Version:0.9\r\nStartHTML:71\r\n<html><body class='a'>x</body></html>", "<html><BODY>x</body></html>"},
        // No <HTML>: kept whole, attributes and all.
        {"<BODY bgcolor='red'>x", "<BODY bgcolor='red'>x"},
        // A body tag without its closing ">" stays as it is.
        {"<HTML><BODY onload='x()'", "<HTML><BODY onload='x()'"},
        // A tag that starts less than ten characters after the previous one is passed over.
        {"<HTML><TABLE border='1'><TABLE border='2'>", "<HTML><TABLE><TABLE border='2'>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeSnippetHtml(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(SnippetText, CaptionsFromTextOrAltAndTitleValues)
{
    const struct {
        const char* html;
        const char* caption;
    } cases[] = {
        {"<HTML><BODY>The quick brown fox jumps over the lazy dog</BODY></HTML>", "The quick brown fox jumps"},
        {"<BODY> Hello <B>world</B> </BODY>", "Hello world"},
        {"<HTML><BODY><IMG SRC='logo.gif' ALT='Company logo'></BODY></HTML>", "Company logo"},
        {"<HTML><BODY><IMG ALT=logo width=20></BODY></HTML>", "logo"},
        {"<HTML><BODY><IMG SRC='x.gif'></BODY></HTML>", ""},
        {"<HTML><BODY></BODY></HTML>", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.html);
        ExtractSnippetCaption(text);
        EXPECT_EQ(text, QString::fromLatin1(c.caption)) << c.html;
    }
}

TEST(SnippetText, HeadTagsOfASnippetGoEvenWhenTheirPiecesWereSplit)
{
    EXPECT_EQ(StripSnippetHeadTags(QStringLiteral("a<META http-equiv='refresh' content='0;url=event:x'>b<base href='x'>c")),
              QStringLiteral("abc"));
    // Taking the inner tag out joins the outer one: it goes as well.
    EXPECT_FALSE(StripSnippetHeadTags(QStringLiteral("<me<meta>ta http-equiv='refresh'>"))
                     .contains(QLatin1String("<meta"), Qt::CaseInsensitive));
    EXPECT_EQ(StripSnippetHeadTags(QStringLiteral("<metadata>x</metadata>")), QStringLiteral("<metadata>x</metadata>"));
}

TEST(SnippetFiles, ReadBackJoinsTheMarkupLinesAndLeavesWhatIsAbsent)
{
    const QString dir = testenv::freshDir(QStringLiteral("snippetfiles"));
    const QString path = dir + QStringLiteral("/a.Z5S");
    ASSERT_TRUE(testenv::writeFile(path, SnippetFileBytes(QStringLiteral("N Ü"), QStringLiteral("C"),
                                                          QStringLiteral("http://h/p"), QStringLiteral("Dec 08, 2026 01:18 AM"),
                                                          QStringLiteral("<HTML><BODY>a\r\nb\r\n</BODY></HTML>"), true)));
    QString name, comment, source, date, html;
    ReadSnippetFile(path, name, comment, source, date, html);
    EXPECT_EQ(name, QStringLiteral("N Ü"));
    EXPECT_EQ(comment, QStringLiteral("C"));
    EXPECT_EQ(source, QStringLiteral("http://h/p"));
    EXPECT_EQ(date, QStringLiteral("Dec 08, 2026 01:18 AM"));
    EXPECT_EQ(html, QStringLiteral("<HTML><BODY>ab</BODY></HTML>"));

    // Two lines only: the others keep what the caller gave; a missing file changes nothing.
    ASSERT_TRUE(testenv::writeFile(path, "only\r\ntwo"));
    QString n2, c2, s2 = QStringLiteral("kept"), d2, h2;
    ReadSnippetFile(path, n2, c2, s2, d2, h2);
    EXPECT_EQ(n2 + QLatin1Char('|') + c2 + QLatin1Char('|') + s2 + QLatin1Char('|') + h2, QStringLiteral("only|two|kept|"));
    QString n3 = QStringLiteral("x");
    ReadSnippetFile(dir + QStringLiteral("/missing.Z5S"), n3, c2, s2, d2, h2);
    EXPECT_EQ(n3, QStringLiteral("x"));
}

TEST(SnippetFiles, DateTextHasTheTwelveHourClock)
{
    const QString month = QLocale::system().monthName(12, QLocale::ShortFormat);
    EXPECT_EQ(SnippetDateText(QDateTime(QDate(2026, 12, 8), QTime(1, 18))), month + QStringLiteral(" 08, 2026 01:18 AM"));
    EXPECT_EQ(SnippetDateText(QDateTime(QDate(2026, 12, 8), QTime(0, 5))), month + QStringLiteral(" 08, 2026 12:05 AM"));
    EXPECT_EQ(SnippetDateText(QDateTime(QDate(2026, 12, 8), QTime(13, 0))), month + QStringLiteral(" 08, 2026 01:00 PM"));
}

TEST(Shortcuts, FileBytesWithAndWithoutTheIconLines)
{
    EXPECT_EQ(ShortcutFileBytes(QStringLiteral("http://h/a b")), QByteArray("[InternetShortcut]\r\nURL=http://h/a b\r\n"));
    EXPECT_EQ(ShortcutFileBytes(QStringLiteral("http://h/"), true, QStringLiteral("http://h/favicon.ico")),
              QByteArray("[InternetShortcut]\r\nURL=http://h/\r\nIconFile=http://h/favicon.ico\r\nIconIndex=1\r\n"));
    // A line break in an address adds no line to the file.
    EXPECT_EQ(ShortcutFileBytes(QStringLiteral("http://h/x\r\nIconFile=evil"), true, QStringLiteral("i\r\n[x]")),
              QByteArray("[InternetShortcut]\r\nURL=http://h/xIconFile=evil\r\nIconFile=i[x]\r\nIconIndex=1\r\n"));
}

TEST(Shortcuts, PageIconFromTheShortcutIconTagWhereverItStands)
{
    const QString base = QStringLiteral("http://h/");
    EXPECT_EQ(PageIconUrlIn(QStringLiteral("<head></head>"), base), QStringLiteral("http://h/favicon.ico"));
    EXPECT_EQ(PageIconUrlIn(QStringLiteral("<link rel=\"SHORTCUT ICON\" href=\"/i/a.ico\">"), base),
              QStringLiteral("http://h/i/a.ico"));
    EXPECT_EQ(PageIconUrlIn(QStringLiteral("<link href=\"http://o/b.ico\" rel=\"shortcut icon\">"), base),
              QStringLiteral("http://o/b.ico"));
    // Past position 32,767 of a 40 KB page.
    const QString page = QStringLiteral("<head>") + QString(35000, QLatin1Char('x'))
                         + QStringLiteral("<link rel=\"shortcut icon\" href=\"/far.ico\">") + QString(5000, QLatin1Char('y'));
    EXPECT_EQ(PageIconUrlIn(page, base), QStringLiteral("http://h/far.ico"));
    // A tag whose HREF cannot be read gives nothing.
    EXPECT_EQ(PageIconUrlIn(QStringLiteral("<link rel=\"shortcut icon\">"), base), QString());
}

// The answer a page gives to the link question, built from documents of
// (address, [(tag, address, text)]).
QString linksAnswer(const QList<std::pair<QString, QList<QStringList>>>& documents)
{
    QJsonArray all;
    for (const auto& [address, links] : documents) {
        QJsonArray items;
        for (const QStringList& l : links)
            items.append(QJsonArray{l[0] == QLatin1String("A") ? 0 : l[0] == QLatin1String("AREA") ? 1 : 2, l[1],
                                    l.value(2)});
        all.append(QJsonArray{address, items});
    }
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

class Collections : public ListsWindow {
protected:
    void SetUp() override
    {
        ListsWindow::SetUp();
        page.location = QStringLiteral("http://site/x/y/z/page.html");
        page.state = platform::browser::ReadyComplete;
        page.scriptAnswer = [this](const QString& script) {
            if (script.contains(QLatin1String("getSelection")))
                return selection;
            if (script.contains(QLatin1String("getElementsByTagName")))
                return links;
            if (script.contains(QLatin1String("documentElement")))
                return markup;
            return QString();
        };
        fakes.currentBrowser = &page;
        fakes.browsers[0] = &page;
        fakes.currentTabBlank = false;
        fakes.tabTitles = QStringList{QStringLiteral("The Title")};
    }
    QStringList column(ListKind kind, int c)
    {
        QStringList out;
        for (int i = 1; i <= rows(kind).count(); ++i)
            out << rows(kind).column(i, c);
        return out;
    }

    bool called(const QString& prefix) const
    {
        return std::any_of(fakes.calls.cbegin(), fakes.calls.cend(),
                           [&prefix](const QString& c) { return c.startsWith(prefix); });
    }
    int times(const QString& call) const { return static_cast<int>(fakes.calls.count(call)); }

    FakeBrowser page;
    QString selection;
    QString links;
    QString markup;
};

TEST_F(Collections, LinkAddressesResolveByTheirForm)
{
    const QString doc = page.location;
    links = linksAnswer({{doc,
                          {{"A", "../../b/c.mp3", "two up"},
                           {"A", "/b/c2.mp3", ""},
                           {"A", "play?file=a%20b.mp3", "eq"},
                           {"A", "http://o/m.mp3#x", "hash"},
                           {"A", "MAILTO:a@b.mp3", "mail"},
                           {"A", "javascript:play('m.mp3')", ""},
                           {"A", "file:///music/f.mp3", "file"},
                           {"A", "ftp://ftp.o/pub/g.mp3", "ftp"},
                           {"A", "http://o/n.mp3", "n"},
                           {"A", "http://o/n.mp3", "again"},
                           {"A", "http://o/page.html", "not audio"}}}});
    lists->AddPageLinksToList(ListKind::Audio, 2, 0);
    EXPECT_EQ(column(ListKind::Audio, 1), (QStringList{"http://site/x/b/c.mp3", "http://site/x/y/z/b/c2.mp3",
                                         "http://site/x/y/z/play?file=a%20b.mp3", "file:///music/f.mp3",
                                         "ftp://ftp.o/pub/g.mp3", "http://o/n.mp3"}));
    EXPECT_EQ(column(ListKind::Audio, 0), (QStringList{"c.mp3", "c2.mp3", "a b.mp3", "f.mp3", "g.mp3", "n.mp3"}));
    EXPECT_EQ(column(ListKind::Audio, 2), QStringList(6, doc));
    EXPECT_EQ(lists->CurrentListKind(), ListKind::Audio);
    EXPECT_EQ(window->Ticks().Current(), TimerStage::OpenCurrentList);
    // The same page again adds nothing.
    lists->AddPageLinksToList(ListKind::Audio, 2, 0);
    EXPECT_EQ(rows(ListKind::Audio).count(), 6);
}

TEST_F(Collections, TheDownloadListTakesItsFolderUnlessOfflineAndFiltersArchives)
{
    links = linksAnswer({{page.location, {{"A", "http://o/a.zip", "z"}, {"A", "http://o/b.pdf", "p"}}}});
    targetFolder(ListKind::DownloadFile) = QStringLiteral("/dl");
    downloadOptions(ListKind::DownloadFile) = QStringLiteral("001000");
    lists->AddPageLinksToList(ListKind::DownloadFile, 2, 2);
    EXPECT_EQ(column(ListKind::DownloadFile, 1), QStringList{"http://o/a.zip"});
    EXPECT_EQ(column(ListKind::DownloadFile, 3), QStringList{"/dl"});
    rows(ListKind::DownloadFile).clear();
    downloadOptions(ListKind::DownloadFile) = QStringLiteral("101000");
    lists->AddPageLinksToList(ListKind::DownloadFile, 2, 1);
    EXPECT_EQ(column(ListKind::DownloadFile, 1), (QStringList{"http://o/a.zip", "http://o/b.pdf"}));
    EXPECT_EQ(column(ListKind::DownloadFile, 3), (QStringList{"", ""}));
}

// A page that answers each question later, on the event loop, as the engine
// does, and counts the questions open at once.
class LatePage : public FakeBrowser {
public:
    void evaluateScript(const QString& script, std::function<void(const QString&)> done) override
    {
        scripts << script;
        mostOpen = std::max(mostOpen, ++open);
        if (asked)
            std::exchange(asked, nullptr)();
        QTimer::singleShot(20, [this, script, done] {
            --open;
            if (done)
                done(scriptAnswer ? scriptAnswer(script) : QString());
        });
    }
    int open = 0;
    int mostOpen = 0;
    std::function<void()> asked; // once, when the next question is asked
};

// A collection runs events while its wait window comes up and waits for the
// page's answer with the user's input allowed: an Add Links clicked
// meanwhile runs once the first has ended, never inside it, and the lists
// are what the clicks make in turn.
TEST_F(Collections, AnAddLinksClickedWhileAnotherWaitsForThePageRunsAfterIt)
{
    links = linksAnswer({{page.location, {{"A", "http://o/a.mp3", "a"}, {"A", "http://o/v.avi", "v"}}}});
    LatePage late;
    late.location = page.location;
    late.state = page.state;
    late.scriptAnswer = page.scriptAnswer;
    fakes.currentBrowser = &late;
    fakes.browsers[0] = &late;
    using Click = std::function<void()>;
    const Click audio = [&] { lists->AddPageLinksToList(ListKind::Audio, 2, 0); };
    const Click video = [&] { lists->AddPageLinksToList(ListKind::Video, 2, 0); };
    const Click onPage = [&] { lists->AddClipboardLinksToList(ListKind::Link); };
    const struct {
        const char* what;
        Click first, second;
        QStringList audioRows, videoRows, linkRows;
        ListKind shown;
    } cases[] = {
        {"audio, then video", audio, video, {"http://o/a.mp3"}, {"http://o/v.avi"}, {}, ListKind::Video},
        {"audio twice", audio, audio, {"http://o/a.mp3"}, {}, {}, ListKind::Audio},
        {"on page, then audio", onPage, audio, {"http://o/a.mp3"}, {}, {"http://o/a.mp3", "http://o/v.avi"}, ListKind::Audio},
        {"video, then on page", video, onPage, {}, {"http://o/v.avi"}, {"http://o/a.mp3", "http://o/v.avi"}, ListKind::Video},
    };
    for (const bool duringTheWait : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (duringTheWait ? ", during the page's wait" : ", as the wait window comes up"));
        for (ListKind k : {ListKind::Audio, ListKind::Video, ListKind::Link})
            rows(k).clear();
        late.mostOpen = 0;
        if (duringTheWait)
            late.asked = [&c] { QTimer::singleShot(0, c.second); };
        else
            QTimer::singleShot(0, c.second);
        c.first();
        // Both have run once the first click's command returns.
        EXPECT_EQ(late.mostOpen, 1) << "a collection asked the page inside another";
        EXPECT_EQ(column(ListKind::Audio, 1), c.audioRows);
        EXPECT_EQ(column(ListKind::Video, 1), c.videoRows);
        EXPECT_EQ(column(ListKind::Link, 1), c.linkRows);
        EXPECT_EQ(lists->CurrentListKind(), c.shown);
        EXPECT_TRUE(lists->pageLinks().scratch().empty());
    }
}

TEST_F(Collections, AddLinksOnPageTakesTheSelectionsLinksOrEveryLinkWithoutOne)
{
    links = linksAnswer({{page.location,
                          {{"A", "http://site/a.mp3", "A song"},
                           {"A", "javascript:play('music/b.mp3')", ""},
                           {"A", "mailto:x@y", "mail"},
                           {"IMG", "http://site/i.gif", ""}}}});
    rows(ListKind::Link).add(QStringLiteral("already"));
    rows(ListKind::Link).setColumn(1, 1, QStringLiteral("http://site/a.mp3"));
    // Nothing selected: every link, each once, no duplicate test against the list.
    lists->AddClipboardLinksToList(ListKind::Link);
    EXPECT_EQ(column(ListKind::Link, 0), (QStringList{"already", "A song", "b.mp3", "i.gif"}));
    EXPECT_EQ(column(ListKind::Link, 1).mid(1), (QStringList{"http://site/a.mp3", "javascript:play('music/b.mp3')", "http://site/i.gif"}));
    EXPECT_TRUE(lists->pageLinks().scratch().empty());

    // A selection holding one of them.
    rows(ListKind::Link).clear();
    selection = QStringLiteral("<HTML><BODY><a href=\"i.gif\">x</a> text</BODY></HTML>");
    lists->AddClipboardLinksToList(ListKind::Link);
    EXPECT_EQ(column(ListKind::Link, 1), QStringList{"http://site/i.gif"});
}

TEST_F(Collections, SelectionLinksAreThoseItsMarkupNames)
{
    links = linksAnswer({{page.location,
                          {{"A", "http://site/x/y/z/a.html", "a"},
                           {"A", "http://site/x/y/b.html", "b"},
                           {"A", "http://site/c.html#top", "c"},
                           {"A", "http://site/d.html", "d"}}}});
    selection = QStringLiteral("<HTML><BODY><a href=\"../b.html\">b</a><a href='a.html'>a</a>"
                               "<a href=\"c.html#top\">c</a><a href=''>e</a></BODY></HTML>");
    EXPECT_EQ(lists->pageLinks().ExtractSelectionLinks(AskedPage::OfCurrentTab(fakes)), 2);
    QStringList kept;
    for (const auto& r : lists->pageLinks().scratch())
        kept << r.columns[1];
    EXPECT_EQ(kept, (QStringList{"http://site/x/y/z/a.html", "http://site/x/y/b.html"}));
    lists->pageLinks().scratch().clear();
    selection.clear();
    EXPECT_EQ(lists->pageLinks().ExtractSelectionLinks(AskedPage::OfCurrentTab(fakes)), 0);
}

TEST_F(Collections, CaptureWritesTheFileAndTheRowAndNumbersASecondCapture)
{
    const QString docs = testenv::freshDir(QStringLiteral("documents"));
    const testenv::DocumentsAt documents(docs);
    links = linksAnswer({{page.location, {{"A", "http://site/x/y/z/a/b.html", "b"}}}});
    selection = QStringLiteral("<HTML><BODY style=\"x\"><p>Words \"quoted\"</p><a href=\"a/b.html\">b</a>\u0000</BODY></HTML>");
    lists->CaptureSelectionAsSnippet();
    lists->CaptureSelectionAsSnippet();
    const QString folder = docs + QStringLiteral("/Z5 Collection");
    EXPECT_EQ(column(ListKind::WebSnippet, 1), (QStringList{folder + "/Words 'quoted' b.Z5S", folder + "/Words 'quoted' b(1).Z5S"}));
    EXPECT_EQ(column(ListKind::WebSnippet, 0), (QStringList{"Words 'quoted' b", "Words 'quoted' b(1)"}));
    EXPECT_EQ(column(ListKind::WebSnippet, 2), (QStringList{"2", "2"}));
    const QStringList lines = QString::fromUtf8(testenv::readFile(folder + "/Words 'quoted' b(1).Z5S")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Words 'quoted' b(1)"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], page.location);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\d\\d, \\d{4} \\d\\d:\\d\\d (AM|PM)$")).match(lines[3]).hasMatch())
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("<HTML><BODY><p>Words 'quoted'</p><a href='http://site/x/y/z/a/b.html'>b</a></BODY></HTML>"));
    EXPECT_EQ(lines[5], QString());

    // Nothing selected and nothing pressed: named after the tab.
    selection.clear();
    lists->CaptureSelectionAsSnippet();
    EXPECT_EQ(rows(ListKind::WebSnippet).text(3), QStringLiteral("The Title"));
    EXPECT_TRUE(testenv::readFile(folder + "/The Title.Z5S").endsWith("<HTML><BODY></BODY></HTML>\r\n"));

    // A collection folder that cannot be written (a file stands in its
    // place, which stops root as well): no row, and the status line says why.
    const QString blocked = testenv::freshDir(QStringLiteral("documents-blocked"));
    ASSERT_TRUE(testenv::writeFile(blocked + QStringLiteral("/Z5 Collection"), "a file"));
    const testenv::DocumentsAt blockedDocuments(blocked);
    fakes.calls.clear();
    lists->CaptureSelectionAsSnippet();
    EXPECT_EQ(rows(ListKind::WebSnippet).count(), 3);
    EXPECT_TRUE(called(QStringLiteral("SetStatusMessage(Unable to save the Web Snippet in ") + blocked));
}

TEST_F(Collections, AbsoluteLinksReplaceOnlyAttributesOfTheSameValue)
{
    links = linksAnswer({{page.location, {{"IMG", "http://site/x/img/a.gif", ""}, {"A", "http://site/", "home"}}}});
    QString html = QStringLiteral("<HTML><BODY><IMG SRC='../img/a.gif'> img/a.gif <a href='../img/a.gif'>i</a>"
                                  "<a href='/'>home</a></BODY></HTML>");
    EXPECT_TRUE(lists->snippets().AbsolutizeSnippetLinks(AskedPage::OfCurrentTab(fakes), html));
    EXPECT_EQ(html, QStringLiteral("<HTML><BODY><IMG SRC='http://site/x/img/a.gif'> img/a.gif "
                                   "<a href='http://site/x/img/a.gif'>i</a><a href='http://site/'>home</a></BODY></HTML>"));
    EXPECT_TRUE(lists->pageLinks().scratch().empty());
}

TEST_F(Collections, RewritingMovesTheFileAndItsRowOrKeepsTheOriginalWhenItCannotWrite)
{
    const QString dir = testenv::freshDir(QStringLiteral("rewrite"));
    const QString old = dir + QStringLiteral("/Old.Z5S");
    ASSERT_TRUE(testenv::writeFile(old, SnippetFileBytes(QStringLiteral("Old"), QStringLiteral("c"), QStringLiteral("http://s/"),
                                                         QStringLiteral("d"), QStringLiteral("<HTML><BODY>x</BODY></HTML>"), true)));
    const QString other = dir + QStringLiteral("/New.Z5S");
    for (const QString& p : {old, other}) {
        const int r = rows(ListKind::WebSnippet).add(QStringLiteral("row"));
        rows(ListKind::WebSnippet).setColumn(r, 1, p);
    }
    QString target = other;
    lists->RewriteSnippetFile(old, target, QStringLiteral("New"), QStringLiteral("new comment"), true, true);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(testenv::readFile(other), QByteArray("New\r\nnew comment\r\nhttp://s/\r\nd\r\n<HTML><BODY>x</BODY></HTML>"));
    EXPECT_EQ(column(ListKind::WebSnippet, 1), QStringList{other});
    EXPECT_EQ(column(ListKind::WebSnippet, 0), QStringList{"New"});
    EXPECT_TRUE(called(QStringLiteral("SetTabState(0,1,4)")));

    // Into a folder that cannot be written (a file in its place): the original stays.
    const QString notAFolder = dir + QStringLiteral("/plain file");
    ASSERT_TRUE(testenv::writeFile(notAFolder, "x"));
    QString into = notAFolder + QStringLiteral("/Copy.Z5S");
    lists->RewriteSnippetFile(other, into, QStringLiteral("Copy"), QString(), false, true);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(column(ListKind::WebSnippet, 1), QStringList{other});
}

TEST_F(Collections, RewritingComparesPathsExactlyAndTheRowFollowsTheFile)
{
    const struct {
        const char* what;
        const char* from;
        const char* to;
        bool move;                // an Edit moves, a Save As copies
        QStringList files;        // the folder afterwards
        const char* row;          // the row's file afterwards
    } cases[] = {
        {"an Edit of the comment alone gives the name's own letter case", "x.z5s", "x.Z5S", true, {"x.Z5S"}, "x.Z5S"},
        {"a Save As to a name in another letter case", "y.z5s", "Y.z5s", false, {"Y.z5s", "y.z5s"}, "y.z5s"},
        {"an Edit to the very same path", "z.Z5S", "z.Z5S", true, {"z.Z5S"}, "z.Z5S"},
    };
    for (const auto& c : cases) {
        const QString dir = testenv::freshDir(QStringLiteral("case"));
        const QString from = dir + QLatin1Char('/') + QLatin1String(c.from);
        ASSERT_TRUE(testenv::writeFile(from, SnippetFileBytes(QStringLiteral("n"), QStringLiteral("old"), QString(), QString(),
                                                              QStringLiteral("<HTML><BODY>x</BODY></HTML>"), true)));
        rows(ListKind::WebSnippet).clear();
        rows(ListKind::WebSnippet).setColumn(rows(ListKind::WebSnippet).add(QStringLiteral("n")), 1, from);
        QString to = dir + QLatin1Char('/') + QLatin1String(c.to);
        lists->RewriteSnippetFile(from, to, QStringLiteral("n"), QStringLiteral("new"), true, c.move);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name), c.files) << c.what;
        EXPECT_TRUE(testenv::readFile(to).startsWith("n\r\nnew\r\n")) << c.what;
        EXPECT_EQ(column(ListKind::WebSnippet, 1), QStringList{dir + QLatin1Char('/') + QLatin1String(c.row)}) << c.what;
    }
}

TEST_F(Collections, TheViewPageFollowsTheFormatAndMergesIntoANewSnippet)
{
    const QString dir = testenv::freshDir(QStringLiteral("view"));
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        const QString p = dir + QStringLiteral("/s%1.Z5S").arg(i);
        testenv::writeFile(p, SnippetFileBytes(QStringLiteral("Name %1 <b>").arg(i), QStringLiteral("C&%1").arg(i),
                                               QStringLiteral("http://s/%1").arg(i), QStringLiteral("d"),
                                               QStringLiteral("<HTML><BODY>body %1<meta http-equiv='refresh' "
                                                              "content='0;url=event:Z5_VIEWSP_CLOSE-x'></BODY></HTML>")
                                                   .arg(i),
                                               true));
        const int r = rows(ListKind::WebSnippet).add(QStringLiteral("s"));
        rows(ListKind::WebSnippet).setColumn(r, 1, p);
        paths << p;
    }
    const QString pageFile = lists->snippetView().PageFilePath(0);
    const auto pageText = [&] { return QString::fromUtf8(testenv::readFile(pageFile)); };

    window->CollectionFormat = QStringLiteral("111111");
    lists->ShowSnippetViewPage(0, paths[0]);
    EXPECT_EQ(lists->ListStepBrowser(ListKind::WebSnippet), 0) << "the view page's load is marked as the step's own";
    QString text = pageText();
    EXPECT_EQ(text.count(QLatin1String("<table border='0' cellspacing='1'")), 1);
    EXPECT_TRUE(text.contains(QLatin1String("name='Z5CLOSE'")));
    EXPECT_TRUE(text.contains(QLatin1String("name='Z5SAVE'")));
    EXPECT_TRUE(text.contains(QLatin1String("name='Z5EDIT'")));
    EXPECT_TRUE(text.contains(QLatin1String("bordercolor='#D6DFF7'")));
    EXPECT_TRUE(text.contains(QLatin1String("Name 1 &lt;b&gt;")));
    EXPECT_TRUE(text.contains(QLatin1String("C&amp;1")));
    EXPECT_FALSE(text.contains(QLatin1String("http-equiv='refresh'")));
    EXPECT_TRUE(text.contains(QLatin1String("Content-Security-Policy")));
    EXPECT_EQ(text.count(QLatin1String("<script")), 1);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("EVENT:Z5_VIEWSP_SAVE-[0-9a-z]+-")
                                                 + QRegularExpression::escape(QString::fromLatin1(QUrl::toPercentEncoding(paths[0], "/"))))));
    EXPECT_EQ(fakes.tabTitles.value(0), QStringLiteral("Name 1 <b>"));
    EXPECT_TRUE(page.navigated.contains(QUrl::fromLocalFile(pageFile).toString(QUrl::FullyEncoded)));

    // All: three headers, Close on the first only, no Save or Edit.
    lists->ShowSnippetViewPage(1, QString());
    text = pageText();
    EXPECT_EQ(text.count(QLatin1String("<table border='0' cellspacing='1'")), 3);
    EXPECT_EQ(text.count(QLatin1String("name='Z5CLOSE'")), 1);
    EXPECT_FALSE(text.contains(QLatin1String("Z5SAVE")));

    // Merged: one header for the new file, every content table, the merged file's lines.
    rows(ListKind::WebSnippet).setMultiSelect(true);
    rows(ListKind::WebSnippet).setSelected(1, true);
    rows(ListKind::WebSnippet).setSelected(3, true);
    lists->ShowSnippetViewPage(3, QString());
    text = pageText();
    EXPECT_EQ(text.count(QLatin1String("<table border='0' cellspacing='1'")), 1);
    EXPECT_EQ(text.count(QLatin1String("<table border='2'")), 2);
    const QString merged = lists->snippetView().MergedFilePath(0);
    EXPECT_TRUE(text.contains(QString::fromLatin1(QUrl::toPercentEncoding(merged, "/"))));
    const QStringList lines = QString::fromUtf8(testenv::readFile(merged)).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(lines[4], QStringLiteral("<HTML><BODY>"));
    EXPECT_TRUE(lines[5].startsWith(QLatin1String("<p>body 1")));
    EXPECT_TRUE(lines[6].startsWith(QLatin1String("<p>body 3")));
    EXPECT_EQ(lines[7], QStringLiteral("</BODY></HTML>"));

    // Format digit 1 off: no header and no script.
    window->CollectionFormat = QStringLiteral("011111");
    lists->ShowSnippetViewPage(0, paths[1]);
    text = pageText();
    EXPECT_FALSE(text.contains(QLatin1String("cellspacing='1'")));
    EXPECT_FALSE(text.contains(QLatin1String("Z5CLOSE")));

    // An empty list shows nothing in the list modes.
    rows(ListKind::WebSnippet).clear();
    page.navigated.clear();
    lists->ShowSnippetViewPage(1, QString());
    EXPECT_TRUE(page.navigated.isEmpty());
}

TEST_F(Collections, PageCommandsAreTakenOnlyForTheSnippetsOfThePageThatSentThem)
{
    const QString dir = testenv::freshDir(QStringLiteral("commands"));
    const QString path = dir + QStringLiteral("/a b#%'Ü.Z5S");
    testenv::writeFile(path, SnippetFileBytes(QStringLiteral("a"), QString(), QString(), QString(), QStringLiteral("<HTML><BODY></BODY></HTML>"), true));
    window->CollectionFormat = QStringLiteral("111111");
    lists->ShowSnippetViewPage(0, path);
    page.location = QUrl::fromLocalFile(lists->snippetView().PageFilePath(0)).toString(QUrl::FullyEncoded);
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    // The page's token, as its buttons send it.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("EVENT:Z5_VIEWSP_CLOSE-([0-9a-z]+)-"))
                                          .match(QString::fromUtf8(testenv::readFile(lists->snippetView().PageFilePath(0))));
    ASSERT_TRUE(m.hasMatch());
    const QString token = m.captured(1);
    fakes.calls.clear();
    const QString prefix = QStringLiteral("EVENT:Z5_VIEWSP_CLOSE-");
    for (const QString& refused : QStringList{prefix + token + QLatin1Char('-') + encoded + QStringLiteral("x"),
                                   prefix + token + QStringLiteral("-/etc/passwd"),
                                   // A command without the token or with another: a frame's, or a link of the snippet's.
                                   prefix + encoded, prefix + QLatin1Char('-') + encoded,
                                   prefix + QLatin1Char('0') + token + QLatin1Char('-') + encoded})
        lists->HandleSnippetPageEvent(0, refused);
    EXPECT_FALSE(called(QStringLiteral("CloseTab")));
    lists->HandleSnippetPageEvent(0, QStringLiteral("event:z5_viewsp_close-") + token + QLatin1Char('-') + encoded);
    EXPECT_EQ(times(QStringLiteral("CloseTab(0)")), 1);
    // Another page of the same browser sends nothing.
    page.location = QStringLiteral("http://site/");
    lists->HandleSnippetPageEvent(0, QStringLiteral("EVENT:Z5_VIEWSP_CLOSE-") + token + QLatin1Char('-') + encoded);
    EXPECT_EQ(times(QStringLiteral("CloseTab(0)")), 1);
}

TEST_F(Collections, AGroupOpensEveryShortcutOfTheFolderInATabAndLoadsThemInTurn)
{
    const QString dir = testenv::freshDir(QStringLiteral("group"));
    for (const char* n : {"b", "a", "c"})
        testenv::writeFile(dir + QStringLiteral("/%1.url").arg(QLatin1String(n)),
                           ShortcutFileBytes(QStringLiteral("http://site/%1").arg(QLatin1String(n))));
    testenv::writeFile(dir + QStringLiteral("/not-a-shortcut.txt"), "URL=http://no/");
    std::vector<std::unique_ptr<FakeBrowser>> made;
    fakes.makeBrowser = [&](int16_t) {
        made.push_back(std::make_unique<FakeBrowser>());
        return made.back().get();
    };
    // The wait the group asked for last, answered.
    const auto answerWait = [&](bool timedOut) {
        ASSERT_FALSE(fakes.tabReadyWaits.empty());
        auto then = std::move(fakes.tabReadyWaits.front());
        fakes.tabReadyWaits.erase(fakes.tabReadyWaits.begin());
        then(timedOut);
    };
    const auto loadingTabs = [&] { return fakes.calls.filter(QStringLiteral("WhenTabReady(")); };
    page.location = QStringLiteral("http://site/shown");
    window->UnreachableTimeout = 7;

    // No event of the loop runs inside the call: one posted before it still waits after it.
    bool eventRan = false;
    QTimer::singleShot(0, [&eventRan] { eventRan = true; });
    lists->OpenGroupFolder(2, dir + QLatin1Char('\\'));
    EXPECT_FALSE(eventRan) << "the group waited in an event loop of its own";
    ASSERT_EQ(made.size(), 3u);
    QStringList opened;
    for (const auto& b : made)
        opened << b->navigated;
    EXPECT_EQ(opened, (QStringList{"http://site/a", "http://site/b", "http://site/c"}));
    EXPECT_EQ(fakes.tabBrowsers.size(), 4);
    EXPECT_EQ(GroupOpening, -1) << "the pages load after the call";
    EXPECT_EQ(loadingTabs(), QStringList{"WhenTabReady(1,7000)"});

    // Each tab is waited for once the one before has loaded; a page that is
    // late stops, the others keep loading.
    answerWait(false);
    EXPECT_EQ(loadingTabs(), (QStringList{"WhenTabReady(1,7000)", "WhenTabReady(2,7000)"}));
    answerWait(true);
    EXPECT_EQ(made[1]->stops, 1) << "the late page stopped";
    EXPECT_EQ(made[0]->stops, 0);
    EXPECT_EQ(GroupOpening, -1);
    answerWait(false);
    EXPECT_EQ(loadingTabs().size(), 3);
    EXPECT_TRUE(fakes.tabReadyWaits.empty());
    EXPECT_EQ(GroupOpening, 0);
    EXPECT_TRUE(called(QStringLiteral("SetBusyIndicator(1)")));
    EXPECT_TRUE(called(QStringLiteral("SetStatusMessage(Done,")));
    EXPECT_FALSE(eventRan);

    // The Stop command while a page loads ends the group there.
    made.clear();
    fakes.tabBrowsers = {0};
    fakes.calls.clear();
    lists->OpenGroupFolder(2, dir);
    ASSERT_EQ(made.size(), 3u);
    fakes.groupStop = true;
    answerWait(false);
    EXPECT_TRUE(fakes.tabReadyWaits.empty()) << "no page is waited for after the stop";
    EXPECT_EQ(loadingTabs().size(), 1);
    EXPECT_EQ(GroupOpening, 0);
    EXPECT_FALSE(called(QStringLiteral("SetStatusMessage(Done,")));

    // The stop flag after the first tab ends the loop.
    made.clear();
    fakes.tabBrowsers = {0};
    fakes.makeBrowser = [&](int16_t) {
        fakes.groupStop = true;
        made.push_back(std::make_unique<FakeBrowser>());
        return made.back().get();
    };
    lists->OpenGroupFolder(2, dir);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(GroupOpening, 0);
}

TEST_F(Collections, AGroupAskedForWhileAnotherOpensFollowsIt)
{
    const QString first = testenv::freshDir(QStringLiteral("group one"));
    const QString second = testenv::freshDir(QStringLiteral("group two"));
    testenv::writeFile(first + QStringLiteral("/a.url"), ShortcutFileBytes(QStringLiteral("http://site/a")));
    testenv::writeFile(second + QStringLiteral("/b.url"), ShortcutFileBytes(QStringLiteral("http://site/b")));
    std::vector<std::unique_ptr<FakeBrowser>> made;
    fakes.makeBrowser = [&](int16_t) {
        made.push_back(std::make_unique<FakeBrowser>());
        return made.back().get();
    };
    page.location = QStringLiteral("http://site/shown");
    lists->OpenGroupFolder(2, first);
    lists->OpenGroupFolder(2, second);
    ASSERT_EQ(made.size(), 1u) << "the second group waits for the first";
    ASSERT_EQ(fakes.tabReadyWaits.size(), 1u);
    auto then = std::move(fakes.tabReadyWaits.front());
    fakes.tabReadyWaits.clear();
    then(false);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->navigated, QStringList{"http://site/b"});
    EXPECT_EQ(GroupOpening, -1);
    ASSERT_EQ(fakes.tabReadyWaits.size(), 1u);
    then = std::move(fakes.tabReadyWaits.front());
    fakes.tabReadyWaits.clear();
    then(false);
    EXPECT_EQ(GroupOpening, 0);
}

TEST_F(Collections, ASelectionGroupAskedForWhileAnotherOpensKeepsTheLinksSelectedThen)
{
    const QString first = testenv::freshDir(QStringLiteral("group one"));
    testenv::writeFile(first + QStringLiteral("/a.url"), ShortcutFileBytes(QStringLiteral("http://site/a")));
    std::vector<std::unique_ptr<FakeBrowser>> made;
    fakes.makeBrowser = [&](int16_t) {
        made.push_back(std::make_unique<FakeBrowser>());
        return made.back().get();
    };
    page.location = QStringLiteral("http://site/shown");
    lists->OpenGroupFolder(2, first);
    links = linksAnswer({{page.location, {{"A", "http://site/x.html", "X"}, {"A", "http://site/y.html", "Y"}}}});
    selection = QStringLiteral("<HTML><BODY><a href=\"x.html\">x</a><a href=\"y.html\">y</a></BODY></HTML>");
    lists->OpenGroupFolder(1, QString());
    // The user moves on while the first group still loads.
    selection.clear();
    ASSERT_EQ(made.size(), 1u) << "the selection's group waits for the first";
    ASSERT_EQ(fakes.tabReadyWaits.size(), 1u);
    auto then = std::move(fakes.tabReadyWaits.front());
    fakes.tabReadyWaits.clear();
    then(false);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1]->navigated, QStringList{"http://site/x.html"});
    EXPECT_EQ(made[2]->navigated, QStringList{"http://site/y.html"});
}

namespace {

// A name typed in the input dialog and the message that refuses it; ""
// when it is saved.
struct TypedName {
    QString typed;
    QString message;
};

// Names that would show as others, or as nothing, in a menu and in the file
// manager: control characters (tab, escape, DEL, C1) and the marks that
// change the direction of text, each refused with the one message.
QList<TypedName> namesWithHiddenCharacters()
{
    const QString refused =
        QStringLiteral("A name can not hold control characters or marks that change the direction of text");
    return {
        {QStringLiteral("tab\there"), refused},
        {QStringLiteral("a\x01" "b"), refused},
        {QStringLiteral("esc\x1b[31mred"), refused},
        {QStringLiteral("del\x7f"), refused},
        {QStringLiteral("c1\u0085line"), refused},
        // The override shows it as "invoiceexe.txt".
        {QStringLiteral("invoice\u202Etxt.exe"), refused},
        {QStringLiteral("\u202Aembedded"), refused},
        {QStringLiteral("isolate\u2066x\u2069"), refused},
        {QStringLiteral("mark\u200F"), refused},
    };
}

// The input dialog is answered with typed, as it is when asked; the
// messages shown are collected.
void answerInputWith(const QString& typed, QStringList& messages)
{
    platform::prompt::setResponder([&typed, &messages](const platform::prompt::Prompt& p) -> std::optional<platform::prompt::Answer> {
        if (p.kind == QLatin1String("input"))
            return platform::prompt::Answer{true, 0, typed};
        messages << p.text;
        return platform::prompt::Answer{true, 1, {}};
    });
}

} // namespace

// Names typed in Add to Favorites: each is saved where the Favorites menu
// lists it (a visible file of the Favorites folder), or refused with a
// message while nothing is written anywhere.
TEST_F(Collections, ATypedFavoriteNameIsSavedWhereTheMenuListsItOrRefusedWithAMessage)
{
    const QString favorites = platform::paths::toLocal(GetSpecialFolder(1));
    const QString oneName = QStringLiteral("A name can not hold \"/\" or \"\\\"");
    const QString hidden =
        QStringLiteral("A favorite's name can not begin with \".\": the Favorites menu does not show such files");
    const QString tooLong = QStringLiteral("This name is too long for a file name");
    QList<TypedName> cases = {
        {QStringLiteral("My page"), {}},
        {QStringLiteral("Ünïcødé ♫ & 100%"), {}},
        {QString(251, QLatin1Char('n')), {}}, // with ".url", the longest file name
        {QStringLiteral(".hidden"), hidden},
        {QStringLiteral(".."), hidden},
        {QStringLiteral("a/b"), oneName},
        {QStringLiteral("../escape"), oneName},
        {QStringLiteral("a\\b"), oneName},
        {QString(252, QLatin1Char('n')), tooLong},
        {QString(300, QLatin1Char('n')), tooLong},
        {QString(126, QChar(0xE9)), tooLong}, // 252 bytes
    };
    cases += namesWithHiddenCharacters();
    QStringList messages;
    QString typed;
    answerInputWith(typed, messages);
    const QDir::Filters everything = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList besideBefore = QDir(favorites + QStringLiteral("/..")).entryList(everything);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(40).toStdString());
        QDir(favorites).removeRecursively();
        QDir().mkpath(favorites);
        messages.clear();
        typed = c.typed;
        lists->AddToFavorites(1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            // What the menu lists: the folder's files that are not hidden.
            EXPECT_EQ(QDir(favorites).entryList(QDir::Files), QStringList{c.typed + QStringLiteral(".url")});
            EXPECT_EQ(testenv::readFile(favorites + QLatin1Char('/') + c.typed + QStringLiteral(".url")),
                      QByteArray("[InternetShortcut]\r\nURL=http://site/x/y/z/page.html\r\n"));
        } else {
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_TRUE(QDir(favorites).entryList(everything).isEmpty()) << "nothing written";
        }
        EXPECT_EQ(QDir(favorites + QStringLiteral("/..")).entryList(everything), besideBefore) << "nothing beside";
    }
}

// A snippet's name typed in its Edit dialog (the view page's Edit button) is
// checked as a favorite's: a name the file manager would show as another is
// refused with the favorites' message, and the snippet's file stays as it
// was.
TEST_F(Collections, ATypedSnippetNameIsRefusedAsAFavoriteNameIsAndNothingIsWritten)
{
    QList<TypedName> cases = {{QStringLiteral("Plain name"), {}}};
    cases += namesWithHiddenCharacters();
    QStringList messages;
    QString typed;
    answerInputWith(typed, messages);
    window->CollectionFormat = QStringLiteral("111111");
    const QByteArray bytes = SnippetFileBytes(QStringLiteral("note"), QStringLiteral("kept"), QString(), QString(),
                                              QStringLiteral("<HTML><BODY>x</BODY></HTML>"), true);
    const QDir::Filters everything = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString dir = testenv::freshDir(QStringLiteral("snippet names"));
        const QString path = dir + QStringLiteral("/note.Z5S");
        ASSERT_TRUE(testenv::writeFile(path, bytes));
        rows(ListKind::WebSnippet).clear();
        rows(ListKind::WebSnippet).setColumn(rows(ListKind::WebSnippet).add(QStringLiteral("note")), 1, path);
        lists->ShowSnippetViewPage(0, path);
        page.location = QUrl::fromLocalFile(lists->snippetView().PageFilePath(0)).toString(QUrl::FullyEncoded);
        // The Edit button's command, with the page's token, as the page sends it.
        const QRegularExpressionMatch edit = QRegularExpression(QStringLiteral("EVENT:Z5_VIEWSP_EDIT-([0-9a-z]+)-"))
                                                 .match(QString::fromUtf8(testenv::readFile(lists->snippetView().PageFilePath(0))));
        ASSERT_TRUE(edit.hasMatch());
        messages.clear();
        typed = c.typed;
        lists->HandleSnippetPageEvent(0, edit.captured(0) + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(QDir(dir).entryList(everything), QStringList{c.typed + QStringLiteral(".Z5S")});
        } else {
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_EQ(QDir(dir).entryList(everything), QStringList{QStringLiteral("note.Z5S")}) << "nothing written";
            EXPECT_EQ(testenv::readFile(path), bytes);
        }
    }
}

// A name the page chose never makes a hidden file nor carries what a file
// name cannot: the link's host stands in for a name with nothing left.
TEST_F(Collections, SelectionLinksBecomeShortcutsNamedByTheirText)
{
    const QString dir = testenv::freshDir(QStringLiteral("linkfolder"));
    links = linksAnswer({{page.location,
                          {{"A", "http://site/a.html", "First: link"},
                           {"A", "http://site/b.html", "B"},
                           {"A", "http://site/c.html", ".bashrc"},
                           {"A", "http://other/d.html", "..."},
                           {"A", "http://site/e.html", "caf\xC3\xA9 ?"}}}});
    selection = QStringLiteral("<HTML><BODY><a href=\"a.html\">x</a><a href=\"b.html\">y</a><a href=\"c.html\">c</a>"
                               "<a href=\"http://other/d.html\">d</a><a href=\"e.html\">e</a></BODY></HTML>");
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) {
        platform::prompt::Answer a;
        a.accepted = p.kind == QLatin1String("folder");
        a.text = dir;
        return a;
    });
    lists->AddSelectionLinksToFolder(2);
    EXPECT_EQ(testenv::readFile(dir + QStringLiteral("/First link.url")),
              QByteArray("[InternetShortcut]\r\nURL=http://site/a.html\r\n"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("B.url"), QStringLiteral("First link.url"), QStringLiteral("bashrc.url"),
                           QStringLiteral("caf.url"), QStringLiteral("other.url")}));
    EXPECT_EQ(window->LastFolders[7], dir);
    EXPECT_TRUE(lists->pageLinks().scratch().empty());

    // The page's title names its desktop shortcut the same way.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const struct {
        QString title, file;
    } titles[] = {{QStringLiteral(".profile"), QStringLiteral("profile.url")}, {QStringLiteral(":::"), QStringLiteral("site.url")}};
    for (const auto& t : titles) {
        SCOPED_TRACE(t.title.toStdString());
        QDir(desktop).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(desktop));
        fakes.tabTitles = QStringList{t.title};
        lists->CreateDesktopShortcut();
        EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{t.file});
    }
}

// A shortcut that cannot be written, one of the selection's links or the
// page's on the desktop, is told with its path; a folder below a regular
// file stops the write whoever runs the test.
TEST_F(Collections, ShortcutsThatCannotBeWrittenAreToldWithTheirPaths)
{
    const QString dir = testenv::freshDir(QStringLiteral("notafolder"));
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/file"), "x"));
    const QString below = dir + QStringLiteral("/file/links");
    QStringList messages;
    platform::prompt::setResponder([&](const platform::prompt::Prompt& p) {
        platform::prompt::Answer a;
        a.accepted = p.kind == QLatin1String("folder");
        a.text = below;
        if (p.kind == QLatin1String("message"))
            messages << p.text;
        return a;
    });
    links = linksAnswer({{page.location, {{"A", "http://site/a.html", "First"}, {"A", "http://site/b.html", "Second"}}}});
    selection = QStringLiteral("<HTML><BODY><a href=\"a.html\">x</a><a href=\"b.html\">y</a></BODY></HTML>");
    lists->AddSelectionLinksToFolder(2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("This file could not be written:\n") + below
                                    + QStringLiteral("/First.url\n") + below + QStringLiteral("/Second.url")});

    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir(desktop).removeRecursively();
    ASSERT_TRUE(testenv::writeFile(desktop, "not a folder"));
    messages.clear();
    lists->CreateDesktopShortcut();
    EXPECT_EQ(messages, QStringList{QStringLiteral("This file could not be written:\n") + desktop
                                    + QStringLiteral("/The Title.url")});
    // Where it can be written, nothing is told.
    QFile::remove(desktop);
    ASSERT_TRUE(QDir().mkpath(desktop));
    messages.clear();
    lists->CreateDesktopShortcut();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(testenv::readFile(desktop + QStringLiteral("/The Title.url")).startsWith("[InternetShortcut]\r\nURL=http://site/x/y/z/page.html\r\n"));
}

// ---- Commands that ask a page that answers late -----------------------------

enum class PageCommand { Snippet, LinksOnPage, AudioLinks, LinksToFolder, OpenSelectedLinks, DesktopShortcut };
enum class Meanwhile { TabSwitched, TabClosed, WindowClosed, AnsweredTooLate };

struct LateCase {
    PageCommand command;
    int question; // the question during whose wait it happens
    Meanwhile meanwhile;
};

std::string caseName(const testing::TestParamInfo<LateCase>& info)
{
    static const char* const commands[] = {"Snippet", "LinksOnPage", "AudioLinks", "LinksToFolder",
                                           "OpenSelectedLinks", "DesktopShortcut"};
    static const char* const meanwhile[] = {"TabSwitched", "TabClosed", "WindowClosed", "AnsweredTooLate"};
    return std::string(commands[static_cast<int>(info.param.command)]) + "_AtQuestion"
           + std::to_string(info.param.question) + "_" + meanwhile[static_cast<int>(info.param.meanwhile)];
}

// Every command that asks the page, with the number of questions it asks.
std::vector<LateCase> lateCases()
{
    const std::pair<PageCommand, int> commands[] = {
        {PageCommand::Snippet, 2},       {PageCommand::LinksOnPage, 2},       {PageCommand::AudioLinks, 1},
        {PageCommand::LinksToFolder, 2}, {PageCommand::OpenSelectedLinks, 2}, {PageCommand::DesktopShortcut, 1},
    };
    std::vector<LateCase> out;
    for (const auto& [command, questions] : commands)
        for (int q = 1; q <= questions; ++q)
            for (Meanwhile m : {Meanwhile::TabSwitched, Meanwhile::TabClosed, Meanwhile::WindowClosed, Meanwhile::AnsweredTooLate})
                out.push_back({command, q, m});
    return out;
}

std::function<QString(const QString&)> pageAnswers(const QString& selection, const QString& links, const QString& markup)
{
    return [=](const QString& script) {
        if (script.contains(QLatin1String("getSelection")))
            return selection;
        if (script.contains(QLatin1String("getElementsByTagName")))
            return links;
        return markup;
    };
}

// Tab 1 shows page A; tab 2, the current one, page B of another site, busy.
// Each command that asks the page starts on B, and while it waits for one
// of B's answers the user switches to tab 1, closes tab 2 or closes the
// window, or B is so busy that the answer comes only after the wait. After
// a switch, what the command makes is B's, every question asked of B; after
// a close it makes nothing at all, and after an answer that did not come in
// time nothing either, and the user is told so.
class PagesAskedLate : public ListsWindow, public testing::WithParamInterface<LateCase> {
protected:
    void SetUp() override
    {
        ListsWindow::SetUp();
        const QString selectionOf = QStringLiteral("<HTML><BODY><p>Words of %1</p><a href=\"rel.html\">%1</a></BODY></HTML>");
        a.location = QStringLiteral("http://site/a/page-a.html");
        a.state = platform::browser::ReadyComplete;
        a.scriptAnswer = pageAnswers(selectionOf.arg(QLatin1Char('A')),
                                     linksAnswer({{a.location, {{"A", "http://site/a/rel.html", "A"}, {"A", "http://site/a/a.mp3", "a"}}}}),
                                     QStringLiteral("<link rel=\"shortcut icon\" href=\"http://site/a.ico\">"));
        // Busy: each answer comes a while after its question.
        b = std::make_unique<FakeBrowser>();
        b->answerAfterMs = 50;
        b->location = QStringLiteral("http://other.site/b/page-b.html");
        b->state = platform::browser::ReadyComplete;
        b->scriptAnswer = pageAnswers(selectionOf.arg(QLatin1Char('B')),
                                      linksAnswer({{b->location, {{"A", "http://other.site/b/rel.html", "B"}, {"A", "http://other.site/b/b.mp3", "b"}}}}),
                                      QStringLiteral("<link rel=\"shortcut icon\" href=\"http://other.site/b.ico\">"));
        fakes.tabBrowsers = {0, 1};
        fakes.browsers[0] = &a;
        fakes.browsers[1] = b.get();
        fakes.tabTitles = QStringList{QStringLiteral("Page A"), QStringLiteral("Page B")};
        fakes.currentTab = 1;
        fakes.currentBrowser = b.get();
        fakes.currentTabBlank = false;
        fakes.clickedElementHtml = QStringLiteral("<b>pressed in B</b>");
        fakes.makeBrowser = [this](int16_t) {
            opened.push_back(std::make_unique<FakeBrowser>());
            return opened.back().get();
        };
        folder = testenv::freshDir(QStringLiteral("links folder"));
        platform::prompt::setResponder([this](const platform::prompt::Prompt& p) {
            if (p.kind == QLatin1String("message"))
                messages << p.text;
            platform::prompt::Answer answer;
            answer.accepted = p.kind == QLatin1String("folder");
            answer.text = folder;
            return answer;
        });
        documents = testenv::freshDir(QStringLiteral("documents"));
        desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        ASSERT_TRUE(QDir().mkpath(desktop));
    }

    void TearDown() override
    {
        ListsWindow::TearDown();
        CloseRequested = 0;
        GroupOpening = 0;
    }

    void run(PageCommand command)
    {
        switch (command) {
        case PageCommand::Snippet: lists->CaptureSelectionAsSnippet(); break;
        case PageCommand::LinksOnPage: lists->AddClipboardLinksToList(ListKind::Link); break;
        case PageCommand::AudioLinks: lists->AddPageLinksToList(ListKind::Audio, 2, 0); break;
        case PageCommand::LinksToFolder: lists->AddSelectionLinksToFolder(2); break;
        case PageCommand::OpenSelectedLinks: lists->OpenGroupFolder(1, QString()); break;
        case PageCommand::DesktopShortcut: lists->CreateDesktopShortcut(); break;
        }
    }

    void happen(Meanwhile what)
    {
        switch (what) {
        case Meanwhile::TabSwitched:
            fakes.currentTab = 0;
            fakes.currentBrowser = &a;
            fakes.clickedElementHtml = QStringLiteral("<b>pressed in A</b>");
            break;
        case Meanwhile::TabClosed:
            fakes.tabBrowsers = {0};
            fakes.browsers.remove(1);
            fakes.tabTitles = QStringList{QStringLiteral("Page A")};
            fakes.currentTab = 0;
            fakes.currentBrowser = &a;
            b.reset();
            break;
        case Meanwhile::WindowClosed: window->Form_Unload(); break;
        case Meanwhile::AnsweredTooLate: break;
        }
    }

    // Everything the commands may make: list rows, snippet and shortcut
    // files, tabs opened.
    QStringList made()
    {
        QStringList out;
        for (ListKind k : {ListKind::Audio, ListKind::Link, ListKind::WebSnippet})
            for (int i = 1; i <= rows(k).count(); ++i)
                out << QStringLiteral("list %1 row: %2").arg(ListKindNumber(k)).arg(rows(k).text(i));
        const QDir collection(documents + QStringLiteral("/Z5 Collection"));
        for (const QString& f : collection.entryList(QDir::Files)) {
            const QStringList lines = QString::fromUtf8(testenv::readFile(collection.filePath(f))).split(QStringLiteral("\r\n"));
            out << QStringLiteral("snippet from %1: %2").arg(lines.value(2), lines.value(4));
        }
        for (const QString& dir : {folder, desktop})
            for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
                out << QStringLiteral("shortcut %1: %2").arg(f, QString::fromUtf8(testenv::readFile(dir + QLatin1Char('/') + f)).simplified());
        for (const auto& tab : opened)
            out << QStringLiteral("tab opened: ") + tab->navigated.join(QLatin1Char(' '));
        return out;
    }

    // What the command makes from page B.
    static QStringList madeFromB(PageCommand command)
    {
        switch (command) {
        case PageCommand::Snippet:
            return {QStringLiteral("list 4 row: Words of B B"),
                    QStringLiteral("snippet from http://other.site/b/page-b.html: <HTML><BODY><p>Words of B</p>"
                                   "<a href='http://other.site/b/rel.html'>B</a></BODY></HTML>")};
        case PageCommand::LinksOnPage: return {QStringLiteral("list 5 row: B")};
        case PageCommand::AudioLinks: return {QStringLiteral("list 1 row: b.mp3")};
        case PageCommand::LinksToFolder:
            return {QStringLiteral("shortcut B.url: [InternetShortcut] URL=http://other.site/b/rel.html")};
        case PageCommand::OpenSelectedLinks: return {QStringLiteral("tab opened: http://other.site/b/rel.html")};
        case PageCommand::DesktopShortcut:
            return {QStringLiteral("shortcut Page B.url: [InternetShortcut] URL=http://other.site/b/page-b.html "
                                   "IconFile=http://other.site/b.ico IconIndex=1")};
        }
        return {};
    }

    FakeBrowser a;
    std::unique_ptr<FakeBrowser> b;
    std::vector<std::unique_ptr<FakeBrowser>> opened;
    QString folder, documents, desktop;
    QStringList messages;
};

TEST_P(PagesAskedLate, WhatTheCommandMakesIsTheStartingPagesOrNothing)
{
    const LateCase c = GetParam();
    const testenv::DocumentsAt documentsFolder(documents);
    bool happened = false;
    const bool tooLate = c.meanwhile == Meanwhile::AnsweredTooLate;
    b->asked = [&](int question) {
        if (question != c.question)
            return;
        // Longer than the command waits for an answer.
        if (tooLate)
            b->answerAfterMs = AskedPage::kAnswerWaitMs + 1000;
        QTimer::singleShot(0, [&] {
            happen(c.meanwhile);
            happened = true;
        });
    };
    run(c.command);
    EXPECT_TRUE(happened) << "the command never waited for its question " << c.question;
    // Nothing comes later either, the late answer included.
    QTest::qWait(tooLate ? 1500 : 200);
    EXPECT_EQ(made(), c.meanwhile == Meanwhile::TabSwitched ? madeFromB(c.command) : QStringList());
    if (c.meanwhile != Meanwhile::TabSwitched) {
        EXPECT_EQ(GroupOpening, 0) << "a group is left opening";
    }
    EXPECT_TRUE(lists->pageLinks().scratch().empty());
    EXPECT_EQ(messages, tooLate ? QStringList{QStringLiteral("The page did not answer in time, so nothing was taken from it.")}
                                : QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, PagesAskedLate, testing::ValuesIn(lateCases()), caseName);

} // namespace
