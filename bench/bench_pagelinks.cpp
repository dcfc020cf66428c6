// The links of a loopback page with 10,000 ".mp3" links, half of them
// duplicates, collected into the audio list: from the command to the last
// row shown, against the floor of one script call that returns the same
// links as JSON. Prints the best of several runs of each and their ratio;
// the goal is at most 1 s and at most twice the floor. The short form has
// 1,000 links and one run.

#include "app/browserprogram.h"
#include "core/globals.h"
#include "lists/listsservice.h"
#include "lists/liststores.h"
#include "mainwindow/frmexplorer.h"
#include "platform/base/com.h"
#include "platform/base/paths.h"
#include "platform/web/browser.h"
#include "platform/win/listview.h"

#include "httpserver.h"
#include "shortform.h"
#include "testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    // A home of its own: the skin's registration, the settings and the
    // engine's profile go there, not to the user's.
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    testenv::useHomeBelow(root.path());
    platform::browser::prepareBeforeApplication();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (platform::com::registerServer(QStringLiteral(Z5_STAGE_DIR "/Skin/SK_Morvane_1.dll")).status
        != platform::com::RegistrationStatus::Done) {
        std::fprintf(stderr, "the skin could not be registered\n");
        return 2;
    }
    SkinName = QStringLiteral("Morvane 1");
    LanguageFilePath = QStringLiteral(Z5_STAGE_DIR "/Language/English.ini");
    platform::paths::setProgramFolder(QStringLiteral(Z5_STAGE_DIR));

    testenv::HttpServer server;
    const int links = bench::sized(10000, 1000);
    QByteArray body = "<html><body>";
    for (int i = 0; i < links; ++i)
        body += "<a href='music/" + QByteArray::number(i % (links / 2)) + ".mp3'>song " + QByteArray::number(i) + "</a>\n";
    server.serve("/links.html", body + "</body></html>");

    ServiceSet services;
    BrowserProgram program(services);
    frmExplorer& window = program.window();
    window.show();
    window.Ticks().ResumeHousekeeping();
    window.move(0, 0, 14000, 10000);
    window.Form_Resize();
    const QString url = server.address("/links.html");
    services.Tabs().NavigateCurrentTab(url);
    auto* browser = dynamic_cast<platform::browser::Browser*>(services.Tabs().CurrentBrowser());
    if (!browser || !testenv::waitFor([&] { return browser->readyState() == platform::browser::ReadyComplete
                                                   && browser->locationURL() == url; },
                                      30000)) {
        std::fprintf(stderr, "the page did not load\n");
        return 2;
    }

    const int runs = bench::sized(7, 1);
    qint64 floor = -1;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        bool done = false;
        browser->page()->runJavaScript(
            "JSON.stringify(Array.prototype.map.call(document.getElementsByTagName('A'),"
            "function (a) { return [a.href, a.innerText]; }))",
            [&](const QVariant&) { done = true; });
        testenv::waitFor([&] { return done; }, 30000);
        const qint64 ns = t.nsecsElapsed();
        floor = floor < 0 ? ns : std::min(floor, ns);
    }

    ListsService& lists = *program.lists();
    qint64 best = -1;
    int rows = 0;
    for (int r = 0; r < runs; ++r) {
        lists.stores()[ListKind::Audio].clear();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        lists.AddPageLinksToList(ListKind::Audio, 2, 0);
        lists.ShowCurrentList();
        // The last row shown: the list scrolled to it and painted.
        platform::forms::ListView* view = window.ListView.at(1);
        rows = lists.stores()[ListKind::Audio].count();
        if (view && rows > 0)
            view->ensureVisible(rows);
        QApplication::processEvents();
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    const double ms = double(best) / 1e6;
    const double floorMs = double(floor) / 1e6;
    std::printf("rows %d\n", rows);
    std::printf("floor (one script call, links as JSON): %.1f ms\n", floorMs);
    std::printf("collect into the audio list and show:   %.1f ms (%.2f x the floor)\n", ms, ms / floorMs);
    if (rows != links / 2) {
        std::fprintf(stderr, "the audio list holds %d rows, not %d\n", rows, links / 2);
        return 1;
    }
    const bool met = ms <= 1000 && ms <= 2 * floorMs;
    std::printf("%s\n", met ? "within 1 s and twice the floor" : "OVER the goal");
    return bench::withinGoal(met) ? 0 : 1;
}
