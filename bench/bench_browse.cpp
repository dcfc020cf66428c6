// Start-up time and memory of the browser against a bare web view program
// on the same loopback page. Each program is started as a process; a page's
// load event sends a beacon request to the server, which notes its time.
// Each program starts twice in a fresh home of its own: the first start
// (nothing cached yet: fonts, the engine's profile) and a warm start in the
// same home. Then each page chain opens ten tabs (every page opens the next
// as a new window) and the memory of each process tree (PSS: the program and
// its renderer processes) is read from /proc. The two programs take turns,
// so a busy machine slows both alike; each figure is shown against the bare
// view's of the same run.
//
// The bare view shows its pages at the size the browser's page area has in a
// fresh home (read once before the runs from the page itself), so both draw
// and keep pictures of the same size; its memory at ten tabs in its own
// smaller window (613 x 445) is shown as well.
//
// Usage: bench_browse [runs]   (default 3; the median of the runs is shown)
// The short form opens three tabs, not ten, and runs once.

#include "freshhome.h"
#include "httpserver.h"
#include "shortform.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const QString kStage = QStringLiteral(Z5_STAGE_DIR);
const int kTabs = bench::sized(10, 3);

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// The children of a process, from /proc.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    QDirIterator it(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile f(it.next() + QStringLiteral("/children"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& p : f.readAll().split(' '))
                if (!p.trimmed().isEmpty())
                    out << p.trimmed().toLongLong();
    }
    return out;
}

// PSS of a process and all its descendants, in kB.
qint64 treePss(qint64 pid)
{
    qint64 total = 0;
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    for (qint64 child : childrenOf(pid))
        total += treePss(child);
    return total;
}

struct Figures {
    double coldMs = -1;  // first start in a fresh home
    double warmMs = -1;  // the next start in the same home
    double memoryKb = -1;
    QSize page;          // the page area the warm start's page reported
};

class Bench {
public:
    explicit Bench(const QString& root) : root_(root)
    {
        // The page and the chain of tabs, each reporting its load.
        server.serve("/a.html", page("A", ""));
        for (int i = 1; i <= kTabs; ++i)
            server.serve(QStringLiteral("/tab%1.html").arg(i),
                         page("T" + QByteArray::number(i),
                              i < kTabs ? QByteArray("window.open('/tab" + QByteArray::number(i + 1) + ".html');")
                                     : QByteArray()));
        server.serve("/chain.html", page("C", "window.open('/tab1.html');"));
        server.serve("/loaded", "ok", "text/plain");
    }

    // A fresh home, with the program folder installed as the installer does.
    QProcessEnvironment environment(const QString& name) { return benchhome::freshHome(root_ + QLatin1Char('/') + name); }

    // extra: arguments after the address.
    Figures run(const QString& program, const QString& name, const QStringList& extra = {})
    {
        Figures f;
        const QProcessEnvironment env = environment(name);
        f.coldMs = startToLoad(program, env, extra);
        f.warmMs = startToLoad(program, env, extra, &f.page);
        f.memoryKb = memoryWithTabs(program, env, extra);
        return f;
    }

    // PSS of the process tree once the chain's tabs are loaded, in kB (-1
    // when they never were); page: the first page's area.
    double memoryWithTabs(const QString& program, const QProcessEnvironment& env, const QStringList& extra = {},
                             QSize* page = nullptr)
    {
        double kb = -1;
        const int before = server.requestsFor(QStringLiteral("/loaded"));
        QProcess p;
        start(p, program, env, QStringLiteral("/chain.html"), extra);
        if (waitUntil([&] { return server.requestsFor(QStringLiteral("/loaded")) >= before + kTabs + 1; }, 60000)) {
            waitUntil([] { return false; }, bench::sized(2000, 200)); // let the processes settle
            kb = static_cast<double>(treePss(p.processId()));
        }
        finish(p, before, page);
        return kb;
    }

    // Process start to the page's load event, in ms (-1 when it never came);
    // page: the page's area.
    double startToLoad(const QString& program, const QProcessEnvironment& env, const QStringList& extra = {},
                       QSize* page = nullptr)
    {
        double ms = -1;
        const int before = server.requestsFor(QStringLiteral("/loaded"));
        QProcess p;
        QElapsedTimer t;
        t.start();
        start(p, program, env, QStringLiteral("/a.html"), extra);
        if (waitUntil([&] { return server.requestsFor(QStringLiteral("/loaded")) > before; }, 30000))
            ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        finish(p, before, page);
        return ms;
    }

    // The page area (its window's inner size) that the load report with
    // this index (from 0, in the order they came) gave.
    QSize pageSizeReported(int index) const
    {
        for (const QString& line : server.log()) {
            const QString target = line.section(QLatin1Char(' '), 1, 1);
            if (target.startsWith(QStringLiteral("/loaded?")) && index-- == 0) {
                const QUrlQuery q(target.section(QLatin1Char('?'), 1));
                return {q.queryItemValue(QStringLiteral("w")).toInt(), q.queryItemValue(QStringLiteral("h")).toInt()};
            }
        }
        return {};
    }

    testenv::HttpServer server;

private:
    static QByteArray page(const QByteArray& title, const QByteArray& script)
    {
        return "<html><head><title>" + title + "</title></head><body style='background:#3060a0'>" + title
               + "<script>window.addEventListener('load', function () { " + script
               + "new Image().src = '/loaded?w=' + innerWidth + '&h=' + innerHeight + '&t=' + Date.now(); });</script></body></html>";
    }
    // Starts the program on the page at path (extra: arguments after the address).
    void start(QProcess& p, const QString& program, const QProcessEnvironment& env, const QString& path,
               const QStringList& extra)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, QStringList{server.address(path)} + extra);
    }
    // Stops the program; page: the area the first load report after the
    // count before gave.
    void finish(QProcess& p, int before, QSize* page)
    {
        stop(p);
        if (page)
            *page = pageSizeReported(before);
    }
    static void stop(QProcess& p)
    {
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

    QString root_;
};

double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of the ratios of pairs measured in the same run.
double medianRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] > 0 && b[i] > 0)
            r.push_back(a[i] / b[i]);
    return median(r);
}

void printLine(const std::string& what, const std::vector<double>& z5, const std::vector<double>& bare, double scale,
               const char* unit, int runs)
{
    const double z = median(z5), b = median(bare);
    std::printf("%s (median of %d): Z5 %.*f %s, bare view %.*f %s, ratio %.2f (median of the runs' ratios %.2f)\n",
                what.c_str(), runs, scale == 1 ? 0 : 1, z / scale, unit, scale == 1 ? 0 : 1, b / scale, unit,
                z > 0 && b > 0 ? z / b : 0.0, medianRatio(z5, bare));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : bench::sized(3, 1);
    QTemporaryDir root;
    Bench bench(root.path());
    const QString z5Program = kStage + QStringLiteral("/Z5.exe");
    const QString bareProgram = QStringLiteral(BAREVIEW_PATH);
    // The browser's page area in a fresh home, which the bare view takes.
    QSize page;
    bench.startToLoad(z5Program, bench.environment(QStringLiteral("z5")), {}, &page);
    if (page.isEmpty()) {
        std::fprintf(stderr, "Z5.exe did not report its page area in a fresh home\n");
        return 1;
    }
    const QStringList bareSize{QString::number(page.width()), QString::number(page.height())};
    std::vector<double> z5Cold, bareCold, z5Warm, bareWarm, z5Mem, bareMem, ownWindowMem;
    QSize barePage, ownWindowPage;
    for (int i = 0; i < runs; ++i) {
        // Turns alternate, so neither program always starts on the other's heels.
        Figures z5, bare;
        double ownWindow = -1;
        auto runBare = [&] {
            bare = bench.run(bareProgram, QStringLiteral("bare"), bareSize);
            ownWindow = bench.memoryWithTabs(bareProgram, bench.environment(QStringLiteral("bare")), {},
                                             &ownWindowPage);
        };
        if (i % 2 == 0) {
            z5 = bench.run(z5Program, QStringLiteral("z5"));
            runBare();
        } else {
            runBare();
            z5 = bench.run(z5Program, QStringLiteral("z5"));
        }
        barePage = bare.page;
        z5Cold.push_back(z5.coldMs);
        bareCold.push_back(bare.coldMs);
        z5Warm.push_back(z5.warmMs);
        bareWarm.push_back(bare.warmMs);
        z5Mem.push_back(z5.memoryKb);
        bareMem.push_back(bare.memoryKb);
        ownWindowMem.push_back(ownWindow);
        std::printf("run %d: first start Z5 %.0f ms, bare %.0f ms; warm start Z5 %.0f ms, bare %.0f ms; "
                    "%d tabs Z5 %.0f kB, bare %.0f kB (in its own window %.0f kB)\n",
                    i + 1, z5.coldMs, bare.coldMs, z5.warmMs, bare.warmMs, kTabs, z5.memoryKb, bare.memoryKb, ownWindow);
    }
    std::printf("page area: Z5 %d x %d, bare view %d x %d (in its own window %d x %d)\n", page.width(),
                page.height(), barePage.width(), barePage.height(), ownWindowPage.width(), ownWindowPage.height());
    printLine("first start in a fresh home to page loaded", z5Cold, bareCold, 1, "ms", runs);
    printLine("warm start in the same home to page loaded", z5Warm, bareWarm, 1, "ms", runs);
    const std::string tabs = "memory with " + std::to_string(kTabs) + " tabs";
    printLine(tabs + " (PSS of the process tree)", z5Mem, bareMem, 1024, "MB", runs);
    printLine(tabs + ", the bare view in its own 613 x 445 window", z5Mem, ownWindowMem, 1024, "MB", runs);
    for (const auto* v : {&z5Cold, &bareCold, &z5Warm, &bareWarm, &z5Mem, &bareMem, &ownWindowMem})
        if (median(*v) <= 0) {
            std::fprintf(stderr, "a program did not load its page or its tabs in any run\n");
            return 1;
        }
    if (barePage != page) {
        std::fprintf(stderr, "the bare view did not show its page at Z5's page area\n");
        return 1;
    }
    return 0;
}
