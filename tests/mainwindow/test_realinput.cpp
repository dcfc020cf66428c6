// The real browser program on a real X server with a window manager, driven
// by real mouse and keyboard input (XTest) as a user would drive it: the
// frame, the menus opened by keys and buttons, long menus, tooltips, the
// arrange commands, the boss key and short key taps. What the program shows
// is read from the X server (window geometry, screenshots) and from the
// program's own probe answers (layout, menu and tooltip state).

#include "core/downloadlists.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/singlefiledownload.h"
#include "platform/base/namedlock.h"
#include "platform/base/paths.h"
#include "platform/base/registry.h"

#include "datafolder.h"
#include "httpserver.h"
#include "mediafiles.h"
#include "nginxserver.h"
#include "pictures.h"
#include "playlistsample.h"
#include "qtprinters.h"
#include "scriptedserver.h"
#include "stagedprogram.h"
#include "testenv.h"
#include "xsession.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include <csignal>
#include <sys/stat.h>

namespace reg = platform::registry;

namespace {

const QString kSettings = QStringLiteral("Software\\Keldo\\Z5 Browser");

// One answer of the program's probe.
struct Probe {
    QRect window;                       // the main window on the screen
    QRectF windowTwips;                 // the form's twips
    std::map<QString, QRectF> twips;    // the controls' twips
    bool shown = false;
    QString caption;                    // the main window's title
    std::map<QString, QRect> controls;  // pixels of the window
    std::map<QString, bool> visible;
    QMap<QString, QString> texts;
    QMap<QString, QString> labels;      // named labels that are no controls (the find bar's count)
    bool tracking = false;
    std::vector<QRect> popups;
    std::map<std::pair<int, int>, QRect> items; // (level, index): screen rectangle
    QString tooltip;
    QString focus;
    std::map<QString, int> pictures;   // skin picture numbers shown
    std::set<QString> disabled;
    std::set<QString> loading;          // browsers with a page on its way
    std::set<QString> top;              // lists seen on top of the others in their place
    struct List {
        int rowHeight = 0;
        QString selected; // "1,2,3"
        QString firstText;
        int firstVisible = 0;
    };
    std::map<QString, List> lists;
    // The other forms shown (dialogs): their place and their controls' pixels in them.
    struct Form {
        QRect window;
        std::map<QString, QRect> controls;
    };
    std::map<int, Form> forms;

    // The middle of a control on the screen.
    QPoint centre(const QString& name) const { return window.topLeft() + controls.at(name).center(); }
    int tabCount() const { return texts.value(QStringLiteral("APPLabel(3)")).remove(QStringLiteral("...")).trimmed().toInt(); }
};

QRect rectOf(const QString& text)
{
    const QStringList p = text.split(QLatin1Char(' '));
    return p.size() == 4 ? QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()) : QRect();
}

QRectF twipsOf(const QString& text)
{
    const QStringList p = text.split(QLatin1Char(' '));
    return p.size() == 4 ? QRectF(p[0].toDouble(), p[1].toDouble(), p[2].toDouble(), p[3].toDouble()) : QRectF();
}

Probe parseProbe(const QByteArray& answer)
{
    Probe r;
    for (const QString& line : QString::fromUtf8(answer).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("(window)") && f.size() == 5) {
            r.window = rectOf(f[4]);
            r.windowTwips = twipsOf(f[3]);
        }
        else if (f[0] == QLatin1String("(shown)") && f.size() == 2)
            r.shown = f[1] == QLatin1String("1");
        else if (f[0] == QLatin1String("(caption)") && f.size() == 2)
            r.caption = f[1];
        else if (f[0] == QLatin1String("(text)") && f.size() == 3)
            r.texts[f[1]] = f[2];
        else if (f[0] == QLatin1String("(label)") && f.size() == 3)
            r.labels[f[1]] = f[2];
        else if (f[0] == QLatin1String("(menus)") && f.size() == 3)
            r.tracking = f[1] == QLatin1String("1");
        else if (f[0] == QLatin1String("(popup)") && f.size() == 2)
            r.popups.push_back(rectOf(f[1]));
        else if (f[0] == QLatin1String("(item)") && f.size() == 4)
            r.items[{f[1].toInt(), f[2].toInt()}] = rectOf(f[3]);
        else if (f[0] == QLatin1String("(tooltip)") && f.size() == 2)
            r.tooltip = f[1];
        else if (f[0] == QLatin1String("(focus)") && f.size() == 2)
            r.focus = f[1];
        else if (f[0] == QLatin1String("(picture)") && f.size() == 3)
            r.pictures[f[1]] = f[2].toInt();
        else if (f[0] == QLatin1String("(disabled)") && f.size() == 2)
            r.disabled.insert(f[1]);
        else if (f[0] == QLatin1String("(loading)") && f.size() == 2)
            r.loading.insert(f[1]);
        else if (f[0] == QLatin1String("(top)") && f.size() == 2)
            r.top.insert(f[1]);
        else if (f[0] == QLatin1String("(list)") && f.size() == 7)
            r.lists[f[1]] = {f[2].toInt(), f[3], f[4], f[6].toInt()};
        else if (f[0] == QLatin1String("(form)") && f.size() == 3)
            r.forms[f[1].toInt()].window = rectOf(f[2]);
        else if (f[0] == QLatin1String("(formcontrol)") && f.size() == 4)
            r.forms[f[1].toInt()].controls[f[2]] = rectOf(f[3]);
        else if (f.size() == 5 && !f[0].startsWith(QLatin1Char('('))) {
            r.controls[f[0]] = rectOf(f[4]);
            r.twips[f[0]] = twipsOf(f[3]);
            r.visible[f[0]] = f[2] == QLatin1String("1");
        }
    }
    return r;
}

void keepShot(const QImage& shot, const QString& name)
{
    const QString dir = qEnvironmentVariable("Z5_SCREENSHOT_DIR", QStringLiteral(Z5_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    shot.save(dir + QLatin1Char('/') + name);
}

class RealInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = std::make_unique<testenv::XSession>(options());
        ASSERT_TRUE(x->ok()) << "no X server with a window manager";
        QString fonts;
        ASSERT_TRUE(testenv::installProgramCopy(prog, fonts));
        work = testenv::freshDir(QStringLiteral("work"));
        probes = testenv::freshDir(QStringLiteral("probes"));
        setUserSetting(QStringLiteral("DIS_MAXIMIZE"), QStringLiteral("False"));
        // 800 x 600 pixels at 100, 100.
        setUserSetting(QStringLiteral("WIN_L"), QStringLiteral("1500"));
        setUserSetting(QStringLiteral("WIN_T"), QStringLiteral("1500"));
        setUserSetting(QStringLiteral("WIN_W"), QStringLiteral("12000"));
        setUserSetting(QStringLiteral("WIN_H"), QStringLiteral("9000"));
    }

    void TearDown() override
    {
        if (program) {
            program->kill();
            program->waitForFinished(10000);
        }
        program.reset();
        x.reset();
    }

    virtual testenv::XSession::Options options() const { return {}; }

    void setUserSetting(const QString& name, const QString& value, const QString& sub = {})
    {
        reg::writeValue(reg::Hive::CurrentUser, sub.isEmpty() ? kSettings : kSettings + QLatin1Char('\\') + sub, name,
                        reg::Value::string(value));
    }

    // Starts Z5.exe on the X display and waits until its first tick ran.
    testing::AssertionResult start(const QStringList& args = {})
    {
        program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x->display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PLATFORM_PROGRAM_DIR"), prog);
        if (answerPrompts)
            env.insert(QStringLiteral("PLATFORM_PROMPT_LOG"), work + QStringLiteral("/prompts.txt"));
        env.insert(QStringLiteral("PLATFORM_PROBE_DIR"), probes);
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), args);
        if (!program->waitForStarted(30000))
            return testing::AssertionFailure() << "Z5.exe did not start";
        const bool ready = testenv::waitFor(
            [&] {
                const Probe p = probe();
                // Shown, its first tick run, and holding the keyboard.
                return p.shown && p.tabCount() == 1 && !p.focus.isEmpty()
                       && x->mainWindowOf(program->processId()).has_value();
            },
            60000);
        if (!ready)
            return testing::AssertionFailure() << "the window never came up";
        return testing::AssertionSuccess();
    }

    // Asks the running program for its state; an empty probe when it does
    // not answer.
    Probe probe()
    {
        const QString name = QStringLiteral("p%1").arg(++asked);
        const QString answer = probes + QLatin1Char('/') + name + QStringLiteral(".txt");
        testenv::writeFile(probes + QStringLiteral("/ask-") + name, {});
        if (!testenv::waitFor([&] { return QFile::exists(answer); }, 20000))
            return {};
        Probe p = parseProbe(testenv::readFile(answer));
        if (const auto w = x->mainWindowOf(program->processId()))
            p.window = *w;
        return p;
    }

    // Waits until the probe satisfies the condition; the last probe.
    template <typename F>
    Probe waitProbe(F condition, int ms = 20000)
    {
        Probe last;
        testenv::waitFor(
            [&] {
                last = probe();
                return condition(last);
            },
            ms);
        return last;
    }

    // A menu stays closed: it closed, and no popup is tracking over a second of ticks.
    testing::AssertionResult staysClosed(const char* what)
    {
        if (!waitProbe([](const Probe& q) { return !q.tracking && q.popups.empty(); }, 10000).popups.empty())
            return testing::AssertionFailure() << what << ": the menu did not close";
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(150);
            const Probe p = probe();
            if (p.tracking || !p.popups.empty())
                return testing::AssertionFailure() << what << ": a menu is open again";
        }
        return testing::AssertionSuccess();
    }

    // The screen once it stopped changing (a page painted, a caret aside).
    QImage stableGrab()
    {
        QImage last = x->grab();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(300);
            QImage now = x->grab();
            if (now == last)
                break;
            last = std::move(now);
        }
        return last;
    }

    // A menu opened and is on the screen (so that keys reach it).
    testing::AssertionResult opensMenu(const char* what)
    {
        const Probe p = waitProbe([](const Probe& q) { return q.tracking && !q.popups.empty(); }, 10000);
        if (!p.tracking)
            return testing::AssertionFailure() << what << ": no menu opened";
        const QRect menu = p.popups.front();
        const bool mapped = testenv::XSession::waitUntil(
            [&] {
                const std::vector<QRect> up = x->popupsOf(program->processId());
                return std::find(up.begin(), up.end(), menu) != up.end();
            },
            10000);
        if (!mapped)
            return testing::AssertionFailure() << what << ": the menu never showed on the screen";
        QTest::qWait(150);
        return testing::AssertionSuccess();
    }

    // Starts the program on a page of the server and chooses Window > New
    // Window by keys, with the keyboard on the page.
    testing::AssertionResult chooseNewWindowOverAPage(testenv::HttpServer& server)
    {
        server.serve("/page.html", "<html><body style='background:#eeeeee'><p>page</p></body></html>");
        if (const testing::AssertionResult started = start({server.address("/page.html")}); !started)
            return started;
        if (!testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000))
            return testing::AssertionFailure() << "the page was never asked for";
        x->click(probe().centre(QStringLiteral("PicHolder(0)")));
        QTest::qWait(300);
        x->keys({XK_Alt_L, XK_w});
        if (const testing::AssertionResult menu = opensMenu("Alt+W"); !menu)
            return menu;
        const Probe open = probe();
        if (!open.items.count({0, 0}))
            return testing::AssertionFailure() << "no New Window item";
        x->click(open.items.at({0, 0}).center());
        return testing::AssertionSuccess();
    }

    // The middle of row n (from 1) of the list on the screen.
    static QPoint rowCentre(const Probe& q, const QString& list, int n)
    {
        const Probe::List& l = q.lists.at(list);
        const QRect r = q.controls.at(list);
        return q.window.topLeft() + QPoint(r.left() + 30, r.top() + 1 + (n - l.firstVisible) * l.rowHeight + l.rowHeight / 2);
    }

    // A double click on row n of the list, which plays the list from it.
    void playRow(const Probe& q, const QString& list, int n)
    {
        x->doubleClick(rowCentre(q, list, n));
    }

    // A second window of the program, a dialog, is on the screen.
    bool dialogShows()
    {
        int managed = 0;
        for (const auto& w : x->windowsOf(program->processId()))
            managed += w.viewable && !w.overrideRedirect;
        return managed >= 2;
    }

    // Ctrl+O shows the Open dialog with the keyboard in its text box. Keys
    // wait while the first tab opens: Ctrl+O again until the dialog shows.
    testing::AssertionResult opensOpenDialog()
    {
        for (int i = 0; i < 10 && !dialogShows(); ++i) {
            x->keys({XK_Control_L, XK_o});
            testenv::XSession::waitUntil([&] { return dialogShows(); }, 2000);
        }
        if (!dialogShows())
            return testing::AssertionFailure() << "Ctrl+O showed no Open dialog";
        if (waitProbe([](const Probe& q) { return q.focus == QLatin1String("Text1(0)"); }, 10000).focus != QLatin1String("Text1(0)"))
            return testing::AssertionFailure() << "the Open dialog's text box Text1(0) never took the keyboard";
        return testing::AssertionSuccess();
    }

    // The managed window of the program other than the main one.
    std::optional<testenv::XSession::Window> shownDialog() const
    {
        const QRect main = x->mainWindowOf(program->processId()).value_or(QRect());
        for (const auto& w : x->windowsOf(program->processId()))
            if (w.viewable && !w.overrideRedirect && w.rect != main)
                return w;
        return std::nullopt;
    }

    // The dialog shown and the probe of it once the program shows it too.
    testing::AssertionResult dialogOnScreen(const char* what, testenv::XSession::Window& dialog, Probe::Form& form)
    {
        if (!testenv::XSession::waitUntil([&] { return shownDialog().has_value(); }, 20000))
            return testing::AssertionFailure() << what << " never showed";
        const Probe p = waitProbe([](const Probe& q) { return q.forms.size() == 1; }, 10000);
        if (p.forms.size() != 1)
            return testing::AssertionFailure() << what << ": the program shows " << p.forms.size() << " dialogs";
        // The window manager may still be placing it: the place it settles at.
        QTest::qWait(500);
        dialog = *shownDialog();
        form = p.forms.begin()->second;
        return testing::AssertionSuccess();
    }

    std::unique_ptr<testenv::XSession> x;
    std::unique_ptr<QProcess> program;
    QString prog, work, probes;
    int asked = 0;
    // Every prompt answered at once and logged; false: the dialogs show.
    bool answerPrompts = true;
    // More of the program's environment.
    QMap<QString, QString> extraEnv;
};

class RealInputSmallScreen : public RealInput {
protected:
    testenv::XSession::Options options() const override { return {QSize(600, 400), true}; }
};

// An 800 x 600 screen at twice the scale: to the program a screen of
// 400 x 300, smaller than the main window's least size and no larger than
// its dialogs.
class RealInputScaledSmallScreen : public RealInput {
protected:
    static constexpr int kScale = 2;

    testenv::XSession::Options options() const override { return {QSize(800, 600), true}; }

    void SetUp() override
    {
        RealInput::SetUp();
        extraEnv.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    }

    // A control's rectangle on the screen: the program's pixels are kScale
    // of the screen's, from the top-left corner of its window there.
    static QRect onScreen(const QRect& window, const QRect& control)
    {
        return QRect(window.topLeft() + control.topLeft() * kScale, control.size() * kScale);
    }

    // The window manager's frame starts on the screen and lies on it in
    // each direction it fits in.
    testing::AssertionResult placedOnScreen(const char* what, const QRect& frame) const
    {
        const QRect screen(QPoint(0, 0), x->screenSize());
        if (!screen.contains(frame.topLeft()))
            return testing::AssertionFailure() << what << ": the frame " << testing::PrintToString(frame)
                                               << " starts off the screen";
        if ((frame.width() <= screen.width() && frame.right() > screen.right())
            || (frame.height() <= screen.height() && frame.bottom() > screen.bottom()))
            return testing::AssertionFailure() << what << ": the frame " << testing::PrintToString(frame)
                                               << " fits the screen but reaches past it";
        return testing::AssertionSuccess();
    }

    // Each named control of the window lies on the screen.
    testing::AssertionResult controlsOnScreen(const char* what, const QRect& window,
                                              const std::map<QString, QRect>& controls, const QStringList& names) const
    {
        const QRect screen(QPoint(0, 0), x->screenSize());
        for (const QString& name : names) {
            if (!controls.count(name))
                return testing::AssertionFailure() << what << ": no control " << name.toStdString();
            const QRect r = onScreen(window, controls.at(name));
            if (!screen.contains(r))
                return testing::AssertionFailure() << what << ": " << name.toStdString() << " at "
                                                   << testing::PrintToString(r) << " is not on the screen";
        }
        return testing::AssertionSuccess();
    }

    // A menu opened and shows on the screen (its place there is twice the
    // program's).
    testing::AssertionResult opensScaledMenu(const char* what)
    {
        const Probe p = waitProbe([](const Probe& q) { return q.tracking && !q.popups.empty(); }, 10000);
        if (!p.tracking)
            return testing::AssertionFailure() << what << ": no menu opened";
        if (!testenv::XSession::waitUntil([&] { return !x->popupsOf(program->processId()).empty(); }, 10000))
            return testing::AssertionFailure() << what << ": the menu never showed on the screen";
        QTest::qWait(150);
        return testing::AssertionSuccess();
    }

};

} // namespace

// Each edge and corner of the frame dragged far inwards, fast and slowly,
// and some taken late: the program reads the press only once the pointer
// is at the drag's end, as on a busy machine, and the window still follows
// the whole drag from the press.
TEST_F(RealInput, FrameDragsOfEveryEdgeAndCornerStopAtTheMinimumAndTheCloseButtonStillCloses)
{
    ASSERT_TRUE(start());
    const int minW = 613;
    const int minH = 445;
    const struct {
        const char* name;
        const char* piece;
        QPoint grab;  // inside the piece, from its top-left (negative: from its right or bottom)
        QPoint shrink;
        bool late;    // also taken late
    } drags[] = {
        {"left", "SkinPiece(7)", QPoint(2, 40), QPoint(500, 0), true},
        {"right", "SkinPiece(5)", QPoint(2, 40), QPoint(-500, 0), false},
        {"top", "SkinPiece(4)", QPoint(60, 2), QPoint(0, 400), false},
        {"bottom", "SkinPiece(6)", QPoint(60, -3), QPoint(0, -400), false},
        {"top-left", "SkinPiece(0)", QPoint(2, 2), QPoint(500, 400), true},
        {"top-right", "SkinPiece(1)", QPoint(-3, 2), QPoint(-500, 400), false},
        {"bottom-right", "SkinPiece(2)", QPoint(-3, -3), QPoint(-500, -400), true},
        {"bottom-left", "SkinPiece(3)", QPoint(2, -3), QPoint(500, -400), false},
    };
    enum class Pace { Fast, Slow, Late };
    const QRect start(100, 100, 800, 600);
    for (const auto& d : drags) {
        for (const Pace pace : {Pace::Fast, Pace::Slow, Pace::Late}) {
            if (pace == Pace::Late && !d.late)
                continue;
            SCOPED_TRACE(std::string(d.name) + (pace == Pace::Fast ? " fast" : pace == Pace::Slow ? " slow" : " taken late"));
            // Back to the starting size through the window's own edge.
            Probe p = probe();
            ASSERT_TRUE(p.controls.count(QString::fromLatin1(d.piece)));
            if (p.window != start) {
                // The drag is aimed at the pieces once they are laid out for
                // the whole size: after a drag that changed the height alone,
                // the bottom edge lies below where it was.
                x->moveResize(program->processId(), start);
                const QPoint corner(start.width() - 1, start.height() - 1);
                p = waitProbe([&](const Probe& q) { return q.window == start && q.controls.at(QStringLiteral("SkinPiece(2)")).bottomRight() == corner; }, 10000);
                ASSERT_EQ(p.window, start);
                ASSERT_EQ(p.controls.at(QStringLiteral("SkinPiece(2)")).bottomRight(), corner);
            }
            const QRect piece = p.controls.at(QString::fromLatin1(d.piece)).translated(p.window.topLeft());
            const QPoint from(d.grab.x() >= 0 ? piece.left() + d.grab.x() : piece.right() + 1 + d.grab.x(),
                              d.grab.y() >= 0 ? piece.top() + d.grab.y() : piece.bottom() + 1 + d.grab.y());
            const QSize expected(d.shrink.x() ? minW : start.width(), d.shrink.y() ? minH : start.height());
            // A busy program may hand the press to the window manager only
            // after the drag's moves: the held pointer goes on moving at the
            // drag's end until the window has followed.
            const auto followed = [&] { return probe().window.size() == expected; };
            if (pace == Pace::Late)
                x->dragUnseen(program->processId(), from, from + d.shrink, followed);
            else
                x->drag(from, from + d.shrink, 1, pace == Pace::Fast ? 3 : 40, pace == Pace::Fast ? 10 : 25, followed);
            // Once the window is at its minimum it must stay there.
            waitProbe([&](const Probe& q) { return q.window.size() == expected; }, 10000);
            QTest::qWait(400);
            p = probe();
            EXPECT_EQ(p.window.size(), expected);
            // The chrome fits the window: the Close button is inside it.
            const QRect close = p.controls.at(QStringLiteral("cmdFormControl(3)"));
            EXPECT_LE(close.right(), p.window.width() - 1);
            EXPECT_TRUE(p.visible[QStringLiteral("cmdFormControl(3)")]);
        }
    }
    keepShot(x->grab(), QStringLiteral("realinput-minimum-window.png"));
    const Probe p = probe();
    x->click(p.centre(QStringLiteral("cmdFormControl(3)")));
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
}

// The title dragged with the right button, and with the left taken late
// (the pointer has left the press when the program reads it): the program
// follows both itself, and the window moves by the whole drag.
TEST_F(RealInput, ADragOnTheTitleMovesTheWindowByTheWholeDrag)
{
    ASSERT_TRUE(start());
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "left button, taken late" : "right button");
        const Probe before = probe();
        // The title between the tab-list button and the caption buttons.
        const QRect title = before.controls.at(QStringLiteral("SkinPiece(4)")).translated(before.window.topLeft());
        const int left = before.controls.at(QStringLiteral("cmdWBControl(8)")).right() + before.window.left();
        const int right = before.controls.at(QStringLiteral("cmdFormControl(0)")).left() + before.window.left();
        const QPoint from((left + right) / 2, title.top() + title.height() / 2);
        const QPoint by(late ? -80 : 120, late ? -60 : 80);
        if (late)
            x->dragUnseen(program->processId(), from, from + by,
                          [&] { return probe().window.topLeft() == before.window.topLeft() + by; });
        else
            x->drag(from, from + by, 3);
        const Probe after = waitProbe([&](const Probe& q) { return q.window.topLeft() == before.window.topLeft() + by; }, 10000);
        EXPECT_EQ(after.window.topLeft(), before.window.topLeft() + by);
        EXPECT_EQ(after.window.size(), before.window.size());
    }
}

TEST_F(RealInputSmallScreen, TheRestoredWindowKeepsItsCaptionButtonsOnTheScreen)
{
    ASSERT_TRUE(start());
    const Probe p = probe();
    keepShot(x->grab(), QStringLiteral("realinput-small-screen.png"));
    EXPECT_GE(p.window.top(), 0);
    for (int i = 0; i <= 3; ++i) {
        const QRect button = p.controls.at(QStringLiteral("cmdFormControl(%1)").arg(i)).translated(p.window.topLeft());
        EXPECT_TRUE(QRect(QPoint(0, 0), x->screenSize()).contains(button)) << i;
    }
}

TEST_F(RealInputScaledSmallScreen, AWindowLargerThanTheScreenKeepsItsCaptionMenusAndDialogButtonsOnIt)
{
    answerPrompts = false;
    ASSERT_TRUE(start());
    const Probe p = probe();
    keepShot(stableGrab(), QStringLiteral("realinput-scaled-small-screen.png"));
    const auto windows = x->windowsOf(program->processId());
    const auto main = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.rect == p.window; });
    ASSERT_NE(main, windows.end());
    EXPECT_TRUE(placedOnScreen("the main window", main->frame));
    // The caption's corner and the File and Edit menus.
    EXPECT_TRUE(controlsOnScreen("the main window", p.window, p.controls,
                                 {QStringLiteral("SkinPiece(0)"), QStringLiteral("cmdMenu(0)"), QStringLiteral("cmdMenu(1)")}));

    // The input dialog, no narrower than the screen.
    ASSERT_TRUE(opensOpenDialog());
    testenv::XSession::Window input;
    Probe::Form inputForm;
    ASSERT_TRUE(dialogOnScreen("the Open dialog", input, inputForm));
    keepShot(stableGrab(), QStringLiteral("realinput-scaled-small-screen-open.png"));
    EXPECT_TRUE(placedOnScreen("the Open dialog", input.frame));
    EXPECT_TRUE(controlsOnScreen("the Open dialog", input.rect, inputForm.controls,
                                 {QStringLiteral("cmdButton1(0)"), QStringLiteral("cmdButton1(1)"), QStringLiteral("cmdButton2(0)")}));
    x->keys({XK_Escape});
    ASSERT_TRUE(testenv::XSession::waitUntil([&] { return !shownDialog(); }, 10000)) << "the Open dialog stays";

    // The About box, from the Help button's menu. The button lies at the
    // window's bottom-right corner, past the screen's: the window is moved
    // up and left until the button shows, as a user would drag it, so that
    // the dialogs' owner lies partly off the screen.
    ASSERT_TRUE(p.controls.count(QStringLiteral("cmdAppOpt(0)")));
    const QRect help = onScreen(p.window, p.controls.at(QStringLiteral("cmdAppOpt(0)")));
    const QPoint shift(std::min(0, x->screenSize().width() - 40 - help.right()),
                       std::min(0, x->screenSize().height() - 40 - help.bottom()));
    x->moveResize(program->processId(), p.window.translated(shift));
    const Probe moved = waitProbe([&](const Probe& q) { return q.window == p.window.translated(shift); }, 10000);
    ASSERT_EQ(moved.window, p.window.translated(shift)) << "the window did not move";
    x->click(help.translated(shift).center());
    ASSERT_TRUE(opensScaledMenu("the Help button"));
    x->keys({XK_End});
    x->keys({XK_Return});
    testenv::XSession::Window about;
    Probe::Form aboutForm;
    ASSERT_TRUE(dialogOnScreen("the About box", about, aboutForm));
    keepShot(stableGrab(), QStringLiteral("realinput-scaled-small-screen-about.png"));
    EXPECT_TRUE(placedOnScreen("the About box", about.frame));
    EXPECT_TRUE(controlsOnScreen("the About box", about.rect, aboutForm.controls, {QStringLiteral("cmdOK")}));
    x->click(about.rect.center());
    EXPECT_TRUE(testenv::XSession::waitUntil([&] { return !shownDialog(); }, 10000)) << "the About box stays";
}

TEST_F(RealInput, AMenuOpenedWithAltClosesForGoodHoweverItIsLeft)
{
    testenv::HttpServer server;
    server.serve("/page.html", "<html><body style='background:#eeeeee'><p>page</p></body></html>");
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));
    Probe p = probe();
    const QPoint address = p.centre(QStringLiteral("WBTextBox(0)"));
    const QPoint page = p.window.topLeft() + p.controls.at(QStringLiteral("PicHolder(0)")).center();
    // The screen is compared before and after each menu: first the page
    // shows, which a busy machine paints a while after it has come.
    ASSERT_TRUE(testenv::XSession::waitUntil([&] { return x->grab().pixel(page) == qRgb(0xee, 0xee, 0xee); }, 30000))
        << "the page was never painted";

    // Escape, with the focus nowhere in particular, in the address box and on the page.
    const struct {
        const char* where;
        std::optional<QPoint> focus;
    } places[] = {{"no focus", std::nullopt}, {"address box", address}, {"page", page}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        if (place.focus) {
            x->click(*place.focus);
            QTest::qWait(300);
        }
        const QImage before = stableGrab();
        x->keys({XK_Alt_L, XK_f});
        ASSERT_TRUE(opensMenu("Alt+F"));
        const Probe open = probe();
        ASSERT_FALSE(open.popups.empty());
        const QRect menu = open.popups.front();
        x->keys({XK_Escape});
        EXPECT_TRUE(staysClosed("after Escape"));
        // Where the menu was, the screen shows what it showed before.
        const QImage after = x->grab();
        int changed = 0;
        for (int y = menu.top(); y <= menu.bottom(); ++y)
            for (int x0 = menu.left(); x0 <= menu.right(); ++x0)
                changed += before.pixel(x0, y) != after.pixel(x0, y);
        EXPECT_LT(changed, menu.width() * menu.height() / 100);
        keepShot(after, QStringLiteral("realinput-alt-escape-%1.png").arg(QString::fromLatin1(place.where).replace(' ', '-')));
    }

    // A click outside the menu.
    x->keys({XK_Alt_L, XK_v});
    ASSERT_TRUE(opensMenu("Alt+V"));
    x->click(page);
    EXPECT_TRUE(staysClosed("after a click outside"));

    // A command chosen from the menu: View's Refresh, by its letter-free click.
    x->keys({XK_Alt_L, XK_v});
    ASSERT_TRUE(opensMenu("Alt+V again"));
    p = probe();
    ASSERT_FALSE(p.items.empty());
    const QRect last = std::prev(p.items.end())->second;
    x->click(last.center());
    EXPECT_TRUE(staysClosed("after a command"));

    // A key that opens a menu types nothing into the address box.
    x->click(address);
    x->keys({XK_Control_L, XK_a});
    x->keys({XK_a});
    x->keys({XK_b});
    ASSERT_TRUE(testenv::waitFor([&] { return probe().texts.value(QStringLiteral("WBTextBox(0)")) == QLatin1String("ab"); }, 10000));
    for (const KeySym letter : {XK_f, XK_v, XK_w}) {
        x->keys({XK_Alt_L, letter});
        ASSERT_TRUE(opensMenu("Alt and a letter in the address box"));
        x->keys({XK_Escape});
        EXPECT_TRUE(staysClosed("after Escape"));
    }
    EXPECT_EQ(probe().texts.value(QStringLiteral("WBTextBox(0)")), QStringLiteral("ab"));
}

// The menu bar's Alt+letters while one of its menus is open: another
// caption's letter opens that caption's menu in place of the open one, the
// open menu's own letter closes it.
TEST_F(RealInput, AnAltLetterWhileAMenuOfTheBarIsOpenOpensItsMenuInPlaceAndTheOpenMenusLetterClosesIt)
{
    testenv::HttpServer server;
    server.serve("/page.html", "<html><body style='background:#eeeeee'><p>page</p></body></html>");
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));
    x->click(probe().centre(QStringLiteral("PicHolder(0)")));
    QTest::qWait(300);

    // Where each menu opens when it opens alone.
    std::map<KeySym, QRect> alone;
    for (const KeySym letter : {XK_f, XK_v, XK_w}) {
        x->keys({XK_Alt_L, letter});
        ASSERT_TRUE(opensMenu("a menu from the closed bar"));
        const Probe p = probe();
        ASSERT_EQ(p.popups.size(), 1u);
        alone[letter] = p.popups.front();
        x->keys({XK_Escape});
        ASSERT_TRUE(staysClosed("after Escape"));
    }
    ASSERT_NE(alone[XK_v], alone[XK_w]);
    ASSERT_NE(alone[XK_v], alone[XK_f]);

    const struct {
        const char* what;
        KeySym second;
    } switches[] = {{"Alt+V, then Alt+W", XK_w}, {"Alt+V, then Alt+F", XK_f}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.what);
        x->keys({XK_Alt_L, XK_v});
        ASSERT_TRUE(opensMenu("Alt+V"));
        x->keys({XK_Alt_L, s.second});
        const Probe p = waitProbe([&](const Probe& q) { return q.popups.size() == 1 && q.popups.front() == alone[s.second]; }, 10000);
        ASSERT_EQ(p.popups.size(), 1u) << "one menu alone is open";
        EXPECT_EQ(p.popups.front(), alone[s.second]) << "the second letter's menu is the one open";
        // Its own letter closes it.
        QTest::qWait(300);
        x->keys({XK_Alt_L, s.second});
        EXPECT_TRUE(staysClosed("the open menu's letter"));
    }
    x->keys({XK_Alt_L, XK_v});
    ASSERT_TRUE(opensMenu("Alt+V"));
    x->keys({XK_Alt_L, XK_v});
    EXPECT_TRUE(staysClosed("Alt+V twice"));
}

TEST_F(RealInput, EveryClickOnAMenuButtonOpensItsMenu)
{
    testenv::HttpServer server;
    server.serve("/fav.html", "<html><body>fav</body></html>");
    const QString favorites = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Z5/Favorites");
    QDir().mkpath(favorites);
    ASSERT_TRUE(testenv::writeFile(favorites + QStringLiteral("/Fav.url"),
                                   "[InternetShortcut]\r\nURL=" + server.address("/fav.html").toUtf8() + "\r\n"));
    ASSERT_TRUE(start());
    const Probe p = probe();

    // History, Escape, History again without moving the pointer.
    const QPoint history = p.centre(QStringLiteral("cmdWBControl(1)"));
    x->moveTo(history);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        x->buttonDown();
        QTest::qWait(60);
        x->buttonUp();
        ASSERT_TRUE(opensMenu("History"));
        x->keys({XK_Escape});
        ASSERT_TRUE(staysClosed("History after Escape"));
    }

    // A Favorites shortcut chosen, then Favorites again, three times.
    const QPoint favoritesButton = p.centre(QStringLiteral("cmdWBControl(0)"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        x->click(favoritesButton);
        ASSERT_TRUE(opensMenu("Favorites"));
        const Probe open = probe();
        const QRect last = std::prev(open.items.end())->second;
        x->click(last.center());
        ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/fav.html") >= round + 1; }, 30000));
        ASSERT_TRUE(staysClosed("Favorites after a choice"));
    }
}

TEST_F(RealInput, EveryMenuBarMenuOpensAtItsCaptionsBottomEdgeTheFirstTimeAndLater)
{
    ASSERT_TRUE(start());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i <= 4; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", caption " << i);
            const Probe before = probe();
            const QRect caption = before.controls.at(QStringLiteral("cmdMenu(%1)").arg(i)).translated(before.window.topLeft());
            x->click(caption.center());
            ASSERT_TRUE(opensMenu("caption"));
            const Probe open = probe();
            ASSERT_FALSE(open.popups.empty());
            EXPECT_EQ(open.popups.front().top(), caption.bottom() + 1);
            x->keys({XK_Escape});
            ASSERT_TRUE(staysClosed("caption after Escape"));
        }
    }
}

TEST_F(RealInput, AFavoritesMenuTallerThanTheScreenScrollsToItsLastItem)
{
    testenv::HttpServer server;
    const QString favorites = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Z5/Favorites");
    QDir().mkpath(favorites);
    for (int i = 0; i < 400; ++i) {
        const QString path = QStringLiteral("/f%1.html").arg(i, 3, 10, QLatin1Char('0'));
        server.serve(path, "<html><body>f</body></html>");
        ASSERT_TRUE(testenv::writeFile(favorites + QStringLiteral("/Site %1.url").arg(i, 3, 10, QLatin1Char('0')),
                                       "[InternetShortcut]\r\nURL=" + server.address(path).toUtf8() + "\r\n"));
    }
    ASSERT_TRUE(start());
    const Probe p = probe();
    x->click(p.centre(QStringLiteral("cmdWBControl(0)")));
    ASSERT_TRUE(opensMenu("Favorites"));
    Probe open = probe();
    ASSERT_EQ(open.popups.size(), 1u);
    const QRect menu = open.popups.front();
    EXPECT_TRUE(QRect(QPoint(0, 0), x->screenSize()).contains(menu)) << menu.y() << " " << menu.height();
    keepShot(x->grab(), QStringLiteral("realinput-long-menu-top.png"));
    // The wheel brings the last shortcut into view.
    const int lastIndex = std::prev(open.items.end())->first.second;
    const int count = static_cast<int>(open.items.size());
    EXPECT_LT(count, 400) << "the whole menu shows at once";
    x->moveTo(menu.center());
    for (int i = 0; i < 60 && !probe().items.count({0, 403}); ++i)
        x->wheel(false, 5);
    open = probe();
    keepShot(x->grab(), QStringLiteral("realinput-long-menu-scrolled.png"));
    // The items after the two sort commands, the separators and the two
    // group commands: the last shortcut is the menu's last item.
    ASSERT_GT(lastIndex, 0);
    const QRect last = std::prev(open.items.end())->second;
    ASSERT_TRUE(menu.contains(last));
    x->click(last.center());
    EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/f399.html") == 1; }, 30000))
        << server.log().join(", ").toStdString();
    // Resting on the top arrow scrolls back up.
    x->click(p.centre(QStringLiteral("cmdWBControl(0)")));
    ASSERT_TRUE(opensMenu("Favorites again"));
    open = probe();
    const QRect again = open.popups.front();
    x->moveTo(QPoint(again.center().x(), again.bottom() - 4));
    ASSERT_TRUE(testenv::waitFor([&] { return probe().items.count({0, 300}) == 1; }, 30000)) << "the bottom arrow scrolls";
    x->keys({XK_Escape});
}

TEST_F(RealInput, EveryNavigationButtonShowsItsTooltip)
{
    ASSERT_TRUE(start());
    const Probe p = probe();
    const struct {
        const char* control;
        const char* tip;
    } buttons[] = {
        {"cmdWBControl(0)", " Favorites "}, {"cmdWBControl(1)", " History "}, {"cmdWBControl(2)", " Back "},
        {"cmdWBControl(5)", " Refresh "},   {"cmdWBControl(6)", " Go To "},   {"cmdFormControl(3)", " Close "},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.control);
        // Away first, until no tooltip shows.
        x->moveTo(p.window.bottomRight() + QPoint(40, 40));
        ASSERT_TRUE(waitProbe([](const Probe& q) { return q.tooltip.isEmpty(); }, 10000).tooltip.isEmpty());
        const QPoint at = p.centre(QString::fromLatin1(b.control));
        x->moveTo(at - QPoint(2, 2));
        QTest::qWait(50);
        x->moveTo(at);
        const Probe shown = waitProbe([&](const Probe& q) { return q.tooltip == QLatin1String(b.tip); }, 10000);
        EXPECT_EQ(shown.tooltip, QString::fromLatin1(b.tip));
    }
}

TEST_F(RealInput, TheBossKeyHidesAndShowsTheWindow)
{
    setUserSetting(QStringLiteral("F7"), QStringLiteral("|0|10|"), QStringLiteral("KeyBoard"));
    ASSERT_TRUE(start());
    x->keys({XK_F7}, 60);
    const Probe hidden = waitProbe([](const Probe& q) { return !q.shown; }, 10000);
    EXPECT_FALSE(hidden.shown);
    EXPECT_FALSE(x->mainWindowOf(program->processId()).has_value());
    QTest::qWait(500);
    x->keys({XK_F7}, 60);
    const Probe back = waitProbe([](const Probe& q) { return q.shown; }, 10000);
    EXPECT_TRUE(back.shown);
    EXPECT_TRUE(x->mainWindowOf(program->processId()).has_value());
}

TEST_F(RealInput, ShortKeyTapsEachRunTheirCommandOnce)
{
    setUserSetting(QStringLiteral("F8"), QStringLiteral("|0|14|"), QStringLiteral("KeyBoard"));
    ASSERT_TRUE(start());
    // Each tap once its tab is up: a new tab ignores keys while it opens.
    for (int i = 1; i <= 5; ++i) {
        x->keys({XK_Control_L, XK_n}, 20);
        EXPECT_EQ(waitProbe([i](const Probe& q) { return q.tabCount() > i; }, 20000).tabCount(), i + 1) << "tap " << i;
        QTest::qWait(300);
        EXPECT_EQ(probe().tabCount(), i + 1) << "one tab per tap";
    }

    // Hide All held for 180 ms (about two polls) hides the bars once.
    ASSERT_TRUE(probe().visible[QStringLiteral("cmdMenu(0)")]);
    x->keys({XK_F8}, 180);
    QTest::qWait(1000);
    const Probe after = probe();
    EXPECT_FALSE(after.visible.at(QStringLiteral("cmdMenu(0)")));
    EXPECT_FALSE(after.visible.at(QStringLiteral("cmdWBControl(2)")));
    keepShot(x->grab(), QStringLiteral("realinput-hide-all.png"));
}

namespace {

// A pane as a part of the page holder: left, top, width, height in
// fractions of the holder.
struct Share {
    double l, t, w, h;
};

// The browsers that show as panes, in the holder's fractions.
std::vector<QRectF> panesOf(const Probe& p)
{
    const QRect holder = p.controls.at(QStringLiteral("PicHolder(0)"));
    std::vector<QRectF> out;
    for (const auto& [name, r] : p.controls) {
        if (!name.startsWith(QLatin1String("WBMAIN(")) || !p.visible.at(name) || r.width() < 40 || r.height() < 40)
            continue;
        const QRect inside = r.intersected(holder);
        out.emplace_back((inside.left() - holder.left()) / double(holder.width()),
                         (inside.top() - holder.top()) / double(holder.height()), inside.width() / double(holder.width()),
                         inside.height() / double(holder.height()));
    }
    return out;
}

// Every pane of the layout holds a browser (browsers of tabs outside the
// panes keep their last place, under the panes).
testing::AssertionResult laidOutAs(const std::vector<QRectF>& panes, const std::vector<Share>& expected)
{
    for (const Share& e : expected) {
        bool found = false;
        for (const QRectF& r : panes)
            found = found || (std::abs(r.left() - e.l) < 0.03 && std::abs(r.top() - e.t) < 0.03
                              && std::abs(r.width() - e.w) < 0.03 && std::abs(r.height() - e.h) < 0.03);
        if (!found) {
            auto failure = testing::AssertionFailure();
            failure << "no pane at " << e.l << "," << e.t << " " << e.w << "x" << e.h << "; browsers:";
            for (const QRectF& r : panes)
                failure << " " << r.left() << "," << r.top() << " " << r.width() << "x" << r.height();
            return failure;
        }
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(RealInput, EachArrangeCommandLaysOutItsPanesAndASplitterDragMovesThem)
{
    testenv::HttpServer server;
    const char* colours[4] = {"#d02020", "#20a040", "#2040d0", "#e0c020"};
    for (int i = 0; i < 4; ++i)
        server.serve(QStringLiteral("/c%1.html").arg(i),
                     QByteArray("<html><body style='margin:0;background:") + colours[i] + "'></body></html>");
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    ASSERT_TRUE(start({server.address("/c0.html")}));
    // The other three pages reach the window as a later start hands them over.
    const QString handOff = platform::paths::privateTempFolder() + QStringLiteral("/Z5Temp");
    QDir().mkpath(handOff);
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(testenv::writeFile(handOff + QStringLiteral("/%1").arg(i), server.address(QStringLiteral("/c%1.html").arg(i)).toUtf8() + "\r\n"));
        ASSERT_TRUE(testenv::waitFor([&] { return probe().tabCount() == i + 1; }, 30000)) << i;
    }
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/c3.html") >= 1; }, 30000));
    QTest::qWait(1500);

    // Window menu: 2 Auto, 3 Tile Horizontally, 4 Tile Vertically, 6 the
    // special modes; in those: 0 A8, 1 A9, 3 A4, 4 A5, 5 A6, 6 A7, 8 A0.
    const double h = 0.5;
    const struct {
        const char* name;
        int item;
        int special; // -1: a top-level item
        std::vector<Share> panes;
    } commands[] = {
        {"auto", 2, -1, {{0, 0, h, h}, {h, 0, h, h}, {0, h, h, h}, {h, h, h, h}}},
        {"tile-horizontally", 3, -1, {{0, 0, 1, .25}, {0, .25, 1, .25}, {0, .5, 1, .25}, {0, .75, 1, .25}}},
        {"tile-vertically", 4, -1, {{0, 0, .25, 1}, {.25, 0, .25, 1}, {.5, 0, .25, 1}, {.75, 0, .25, 1}}},
        {"left-right", 6, 0, {{0, 0, h, 1}, {h, 0, h, 1}}},
        {"top-bottom", 6, 1, {{0, 0, 1, h}, {0, h, 1, h}}},
        {"two-left-one-right", 6, 3, {{0, 0, h, h}, {0, h, h, h}, {h, 0, h, 1}}},
        {"one-left-two-right", 6, 4, {{0, 0, h, 1}, {h, 0, h, h}, {h, h, h, h}}},
        {"one-top-two-bottom", 6, 5, {{0, 0, 1, h}, {0, h, h, h}, {h, h, h, h}}},
        {"two-top-one-bottom", 6, 6, {{0, 0, h, h}, {h, 0, h, h}, {0, h, 1, h}}},
        {"four", 6, 8, {{0, 0, h, h}, {h, 0, h, h}, {0, h, h, h}, {h, h, h, h}}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const Probe before = probe();
        x->click(before.centre(QStringLiteral("cmdMenu(4)")));
        ASSERT_TRUE(opensMenu("Window"));
        Probe open = probe();
        ASSERT_TRUE(open.items.count({0, c.item}));
        x->click(open.items.at({0, c.item}).center());
        if (c.special >= 0) {
            open = waitProbe([&](const Probe& q) { return q.items.count({1, c.special}) == 1; }, 10000);
            ASSERT_TRUE(open.items.count({1, c.special}));
            x->click(open.items.at({1, c.special}).center());
        }
        ASSERT_TRUE(staysClosed("after an arrange command"));
        const Probe after = waitProbe([&](const Probe& q) { return laidOutAs(panesOf(q), c.panes); }, 10000);
        EXPECT_TRUE(laidOutAs(panesOf(after), c.panes));
        const QImage shot = x->grab();
        keepShot(shot, QStringLiteral("realinput-arrange-%1.png").arg(QString::fromLatin1(c.name)));
        // Tab n shows in pane n: the middle of each pane has its page's colour.
        const QRect holder = after.controls.at(QStringLiteral("PicHolder(0)")).translated(after.window.topLeft());
        for (size_t i = 0; i < c.panes.size(); ++i) {
            const Share& pane = c.panes[i];
            const QPoint middle(holder.left() + qRound(holder.width() * (pane.l + pane.w / 2)),
                                holder.top() + qRound(holder.height() * (pane.t + pane.h / 2)));
            EXPECT_EQ(shot.pixelColor(middle), QColor(QString::fromLatin1(colours[i]))) << "pane " << i;
        }
    }

    // Left and right, then the bar between them dragged 120 pixels right.
    const Probe before = probe();
    x->click(before.centre(QStringLiteral("cmdMenu(4)")));
    ASSERT_TRUE(opensMenu("Window"));
    x->click(probe().items.at({0, 6}).center());
    const Probe special = waitProbe([&](const Probe& q) { return q.items.count({1, 0}) == 1; }, 10000);
    x->click(special.items.at({1, 0}).center());
    ASSERT_TRUE(staysClosed("after Left, Right"));
    const Probe split = waitProbe([&](const Probe& q) { return panesOf(q).size() == 2; }, 10000);
    const QRect holder = split.controls.at(QStringLiteral("PicHolder(0)"));
    const QPoint bar = split.centre(QStringLiteral("SPLITTER2(1)"));
    x->drag(bar, bar + QPoint(120, 0));
    const Probe moved = waitProbe(
        [&](const Probe& q) { return laidOutAs(panesOf(q), {{0, 0, 0.5 + 120.0 / holder.width(), 1}, {0.5 + 120.0 / holder.width(), 0, 0.5 - 120.0 / holder.width(), 1}}); },
        10000);
    EXPECT_TRUE(laidOutAs(panesOf(moved), {{0, 0, 0.5 + 120.0 / holder.width(), 1}, {0.5 + 120.0 / holder.width(), 0, 0.5 - 120.0 / holder.width(), 1}}));
    keepShot(x->grab(), QStringLiteral("realinput-splitter-dragged.png"));
}

TEST_F(RealInput, TheSplitBarDraggedPastAnEdgeOfTheHolderStopsAtThatEdge)
{
    // Maximised: past the holder's right edge lies the window's own edge.
    setUserSetting(QStringLiteral("DIS_MAXIMIZE"), QStringLiteral("True"));
    testenv::HttpServer server;
    server.serve("/page.html", "<html><body style='margin:0;background:#20a040'><p>page</p></body></html>");
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));
    // Window menu, the special modes (item 6), Left, Right (their item 0).
    x->click(probe().centre(QStringLiteral("cmdMenu(4)")));
    ASSERT_TRUE(opensMenu("Window"));
    x->click(probe().items.at({0, 6}).center());
    const Probe special = waitProbe([&](const Probe& q) { return q.items.count({1, 0}) == 1; }, 10000);
    ASSERT_TRUE(special.items.count({1, 0})) << "the Left, Right item";
    x->click(special.items.at({1, 0}).center());
    ASSERT_TRUE(staysClosed("after Left, Right"));
    const Probe split = waitProbe([&](const Probe& q) { return panesOf(q).size() == 2; }, 10000);
    ASSERT_EQ(panesOf(split).size(), 2u);
    const QString bar = QStringLiteral("SPLITTER2(1)");
    ASSERT_TRUE(split.controls.count(bar)) << "no vertical split bar";
    const QRect holder = split.controls.at(QStringLiteral("PicHolder(0)")).translated(split.window.topLeft());
    const double holderTwips = split.twips.at(QStringLiteral("PicHolder(0)")).width();
    const double barTwips = split.twips.at(bar).width();
    const double twipsPerPixel = holderTwips / holder.width();

    const int window = split.window.right();
    const struct {
        const char* what;
        int releaseX;     // where the pointer is let go
        bool right;
        double expected;  // the split, in twips of the holder
    } drags[] = {
        {"over the window's right edge", window - 1, true, holderTwips - barTwips},
        {"back to the middle", holder.center().x(), true, -1},
        {"past the window's right edge", window + 60, true, holderTwips - barTwips},
        {"back to the middle again", holder.center().x(), true, -1},
        {"just past the holder's right edge", holder.right() + 2, true, holderTwips - barTwips},
        {"past the holder's left edge", holder.left() - 60, false, 0},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        // Each drag starts from where the previous one left the bar.
        const QPoint from = probe().centre(bar);
        x->drag(from, QPoint(d.releaseX, from.y()));
        if (d.expected < 0) {
            // Not at an edge: the drag only sets up the next one.
            const Probe back = waitProbe([&](const Probe& q) { return panesOf(q).size() == 2; }, 10000);
            ASSERT_EQ(panesOf(back).size(), 2u) << "the split did not come back";
            continue;
        }
        const double expected = d.expected;
        const Probe after = waitProbe(
            [&](const Probe& q) { return std::abs(q.twips.at(bar).left() - expected) <= twipsPerPixel; }, 10000);
        EXPECT_NEAR(after.twips.at(bar).left(), expected, twipsPerPixel);
        // One pane fills the holder but for the bar (its browser reaches a
        // little past the pane's edges, under the holder's rim); the other is gone.
        const std::vector<QRectF> panes = panesOf(after);
        keepShot(x->grab(), QStringLiteral("realinput-split-%1.png").arg(QString::fromLatin1(d.what).replace(' ', '-').remove('\'')));
        ASSERT_EQ(panes.size(), 1u) << panes.size() << " panes show";
        EXPECT_GE(panes.front().width(), 1.0 - barTwips / holderTwips);
        EXPECT_LE(panes.front().left(), d.right ? 0.0 : barTwips / holderTwips);
    }
}

TEST_F(RealInput, TheListsPaneShowsEachKindItsEdgeStopsAtBothLimitsAndAPlaylistGoesThroughItsDialogsUnchanged)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    answerPrompts = false;
    const QString dir = testenv::freshDir(QStringLiteral("lists"));
    const QString original = dir + QStringLiteral("/big.z5p");
    const QString copy = dir + QStringLiteral("/copy.z5p");
    const QByteArray bytes = testenv::bigPlaylist(10000);
    ASSERT_TRUE(testenv::writeFile(original, bytes));
    ASSERT_TRUE(start());
    const auto visibleButtons = [](const Probe& p) {
        int n = 0;
        for (int i = 0; i <= 14; ++i)
            n += p.visible.count(QStringLiteral("cmdPLControl(%1)").arg(i)) && p.visible.at(QStringLiteral("cmdPLControl(%1)").arg(i));
        return n;
    };
    const QString pane = QStringLiteral("APPLabel(4)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(pane) && q.visible.at(pane); });
    ASSERT_TRUE(p.visible.count(pane) && p.visible.at(pane)) << "the pane shows";

    // The kind button steps through the six lists in turn; each shows its
    // own buttons (15 for images and snippets, 12 for links, 14 else).
    const std::vector<int> perKind = {14, 14, 15, 15, 12, 14};
    std::vector<int> seen;
    for (int step = 0; step < 6; ++step) {
        p = probe();
        seen.push_back(visibleButtons(p));
        keepShot(stableGrab(), QStringLiteral("realinput-lists-step%1.png").arg(step));
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        QTest::qWait(300);
    }
    bool inTurn = false;
    for (size_t start = 0; start < 6 && !inTurn; ++start) {
        inTurn = true;
        for (size_t k = 0; k < 6; ++k)
            inTurn = inTurn && seen[k] == perKind[(start + k) % 6];
    }
    EXPECT_TRUE(inTurn) << testing::PrintToString(seen);

    // The edge dragged to the far left stops at the least width, to the far
    // right where 1000 twips of the body are left to the page.
    p = probe();
    const QPoint grip = p.centre(QStringLiteral("SPLITTER1"));
    x->drag(grip, QPoint(p.window.left() + 2, grip.y()));
    p = waitProbe([&](const Probe& q) { return q.twips.at(pane).width() == 2880; }, 10000);
    EXPECT_EQ(p.twips.at(pane).width(), 2880) << "the least width";
    const QPoint left = p.centre(QStringLiteral("SPLITTER1"));
    x->drag(left, QPoint(p.window.right() - 2, left.y()));
    const auto bodyLess1000 = [&](const Probe& q) {
        return q.windowTwips.width() - q.twips.at(QStringLiteral("SkinPiece(7)")).width()
               - q.twips.at(QStringLiteral("SkinPiece(5)")).width() - 1000;
    };
    p = waitProbe([&](const Probe& q) { return q.twips.at(pane).width() == bodyLess1000(q); }, 10000);
    EXPECT_EQ(p.twips.at(pane).width(), bodyLess1000(p));
    keepShot(stableGrab(), QStringLiteral("realinput-lists-wide.png"));
    x->drag(p.centre(QStringLiteral("SPLITTER1")), p.centre(QStringLiteral("PicHolder(0)")) - QPoint(200, 0));
    QTest::qWait(500);

    // The pane's show/hide button hides and shows it.
    x->click(probe().centre(QStringLiteral("cmdShowHide(0)")));
    p = waitProbe([&](const Probe& q) { return !q.visible.at(pane); }, 10000);
    EXPECT_FALSE(p.visible.at(pane));
    x->click(p.centre(QStringLiteral("cmdShowHide(0)")));
    p = waitProbe([&](const Probe& q) { return q.visible.at(pane); }, 10000);
    ASSERT_TRUE(p.visible.at(pane));

    // The playlist menu's Open: the path typed into the picker, then Enter.
    // Items of that menu: 0 the kinds, 2 Open, 4 Save, 5 Save As.
    const auto menuItem = [&](int item) -> testing::AssertionResult {
        x->click(probe().centre(QStringLiteral("cmdPLControl(0)")));
        if (testing::AssertionResult open = opensMenu("the playlist menu"); !open)
            return open;
        const Probe m = probe();
        if (!m.items.count({0, item}))
            return testing::AssertionFailure() << "no item " << item;
        x->click(m.items.at({0, item}).center());
        return testing::AssertionSuccess();
    };
    const auto answerPicker = [&](const QString& path) -> testing::AssertionResult {
        // The picker is a second window of the program, holding the keyboard.
        const bool up = testenv::XSession::waitUntil([&] { return x->windowsOf(program->processId()).size() >= 2; }, 20000);
        if (!up)
            return testing::AssertionFailure() << "no file picker";
        QTest::qWait(1000);
        x->type(path);
        QTest::qWait(200);
        x->keys({XK_Return});
        return testing::AssertionSuccess();
    };
    ASSERT_TRUE(menuItem(2));
    ASSERT_TRUE(answerPicker(original));
    QTest::qWait(3000);
    keepShot(stableGrab(), QStringLiteral("realinput-lists-loaded.png"));
    ASSERT_TRUE(menuItem(5));
    ASSERT_TRUE(answerPicker(copy));
    ASSERT_TRUE(testenv::waitFor([&] { return QFile(copy).size() == bytes.size(); }, 30000)) << "Save As wrote the list";
    EXPECT_TRUE(testenv::readFile(copy) == bytes) << "the saved list is the opened one, byte for byte";
}

// A playlist with a 4 MB row opened from the playlist menu: the window
// answers at once, the clean rows are there and one message names the file
// and the rows left out. A playlist holding NUL bytes loads its rows.
TEST_F(RealInput, APlaylistWithAFourMegabyteRowOrNulBytesLoadsItsCleanRowsAndTheWindowAnswers)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    const QString dir = testenv::freshDir(QStringLiteral("lists"));
    const QByteArray head = "%1\r\n1\r\n1\r\n101000\r\n\r\n\r\n\r\n\r\n";
    const QString longRow = dir + QStringLiteral("/long row.z5p");
    ASSERT_TRUE(testenv::writeFile(longRow, QByteArray(head).replace("%1", "1") + "huge," + QByteArray(4 << 20, 'x')
                                                + "\r\nclean row,/m/clean.mp3\r\n"));
    const QString nuls = dir + QStringLiteral("/nuls.z5p");
    ASSERT_TRUE(testenv::writeFile(nuls, QByteArray(head).replace("%1", "2")
                                             + QByteArray("nul\0 row,/m/nul\0.avi\r\n", 22)));
    const QString answers = work + QStringLiteral("/answers.txt");
    ASSERT_TRUE(testenv::writeFile(answers, ("open\t" + longRow + "\nopen\t" + nuls + "\n").toUtf8()));
    extraEnv[QStringLiteral("PLATFORM_PROMPT_ANSWERS")] = answers;
    ASSERT_TRUE(start());
    const QString pane = QStringLiteral("APPLabel(4)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(pane) && q.visible.at(pane); });
    ASSERT_TRUE(p.visible.count(pane) && p.visible.at(pane)) << "the lists pane";

    // The playlist menu's Open (item 2); the picker answers with the file.
    const auto openFromMenu = [&]() -> testing::AssertionResult {
        x->click(probe().centre(QStringLiteral("cmdPLControl(0)")));
        if (testing::AssertionResult open = opensMenu("the playlist menu"); !open)
            return open;
        const Probe m = probe();
        if (!m.items.count({0, 2}))
            return testing::AssertionFailure() << "the playlist menu has no Open item";
        x->click(m.items.at({0, 2}).center());
        return testing::AssertionSuccess();
    };
    // The probe is answered by the window's event loop: an answer showing
    // the clean row is the window answering once the file is read.
    ASSERT_TRUE(openFromMenu());
    p = waitProbe([](const Probe& q) {
        return q.lists.count(QStringLiteral("ListView(1)")) && q.lists.at(QStringLiteral("ListView(1)")).firstText == QLatin1String("clean row");
    });
    ASSERT_TRUE(p.lists.count(QStringLiteral("ListView(1)"))) << "the audio list never showed";
    EXPECT_EQ(p.lists.at(QStringLiteral("ListView(1)")).firstText, QStringLiteral("clean row"));
    keepShot(stableGrab(), QStringLiteral("realinput-lists-longrow.png"));
    const auto prompts = [&] { return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))); };
    ASSERT_TRUE(testenv::waitFor([&] { return prompts().contains(QLatin1String("message\t")); }, 10000));
    EXPECT_EQ(prompts().count(QLatin1String("message\t")), 1) << prompts().toStdString();
    EXPECT_TRUE(prompts().contains(QStringLiteral("1 rows of the playlist %1 were left out").arg(longRow)))
        << prompts().toStdString();

    ASSERT_TRUE(openFromMenu());
    // The probe may be answered while the list fills (the wait window lets
    // timers run): the rows are waited for, not only the list.
    p = waitProbe([](const Probe& q) {
        return q.lists.count(QStringLiteral("ListView(2)")) && q.lists.at(QStringLiteral("ListView(2)")).firstText == QLatin1String("nul row");
    }, 10000);
    ASSERT_TRUE(p.lists.count(QStringLiteral("ListView(2)"))) << "the video list shows";
    EXPECT_EQ(p.lists.at(QStringLiteral("ListView(2)")).firstText, QStringLiteral("nul row"));
    EXPECT_EQ(prompts().count(QLatin1String("message\t")), 1) << "nothing more to tell";
}

// A pick from the address drop-down with the mouse: the tab goes to the
// picked address and the keyboard is in the address box again.
TEST_F(RealInput, APickFromTheAddressDropDownGoesThereAndLeavesTheKeyboardInTheAddressBox)
{
    testenv::HttpServer server;
    for (const char* page : {"/start.html", "/a.html", "/b.html"})
        server.serve(QString::fromLatin1(page), "<html><body style='background:#eeeeee'><p>page</p></body></html>");
    const QString typedKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs");
    reg::writeValue(reg::Hive::CurrentUser, typedKey, QStringLiteral("url1"), reg::Value::string(server.address("/a.html")));
    reg::writeValue(reg::Hive::CurrentUser, typedKey, QStringLiteral("url2"), reg::Value::string(server.address("/b.html")));
    ASSERT_TRUE(start({server.address("/start.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/start.html") >= 1; }, 30000));
    Probe p = probe();
    // The keyboard on the page first.
    x->click(p.window.topLeft() + p.controls.at(QStringLiteral("PicHolder(0)")).center());
    QTest::qWait(300);
    x->click(p.centre(QStringLiteral("ImageBox(3)")));
    const QString dropDown = QStringLiteral("ListView(0)");
    p = waitProbe([&](const Probe& q) { return q.visible.count(dropDown) && q.visible.at(dropDown) && q.lists.count(dropDown); },
                  10000);
    ASSERT_TRUE(p.visible.count(dropDown) && p.visible.at(dropDown)) << "the drop-down " << dropDown.toStdString();
    // The second row holds the address the first does not.
    const QString first = p.lists.at(dropDown).firstText;
    ASSERT_TRUE(first == server.address("/a.html") || first == server.address("/b.html")) << first.toStdString();
    const QString second = server.address(first.endsWith(QLatin1String("/a.html")) ? "/b.html" : "/a.html");
    const QString secondPath = QUrl(second).path();
    const QRect list = p.controls.at(dropDown).translated(p.window.topLeft());
    const int rowHeight = std::max(p.lists.at(dropDown).rowHeight, 8);
    x->moveTo(QPoint(list.center().x(), list.top() + rowHeight / 2 + 2));
    QTest::qWait(150);
    x->click(QPoint(list.center().x(), list.top() + rowHeight + rowHeight / 2 + 2));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor(secondPath) >= 1; }, 30000)) << "the picked page";
    // Once the page has come, the box shows its address and still holds
    // the keyboard: typing goes into it.
    const QString box = QStringLiteral("WBTextBox(0)");
    p = waitProbe([&](const Probe& q) { return !q.visible.at(dropDown) && q.texts.value(box) == second; }, 20000);
    EXPECT_FALSE(p.visible.at(dropDown)) << "the drop-down closed";
    EXPECT_EQ(p.texts.value(box).toStdString(), second.toStdString());
    EXPECT_EQ(p.focus.toStdString(), box.toStdString()) << "the keyboard is in the address box";
    x->keys({XK_End});
    x->type(QStringLiteral("typed"));
    const QString typed = second + QStringLiteral("typed");
    p = waitProbe([&](const Probe& q) { return q.texts.value(box) == typed; }, 10000);
    EXPECT_EQ(p.texts.value(box).toStdString(), typed.toStdString());
}

// The address box holds the keyboard once the window shows, and an address
// typed at once is the one requested: typed before the start page's address
// reaches the box, it stays as typed; typed after, it replaces that address,
// which the box shows selected whole.
TEST_F(RealInput, AnAddressTypedAtOnceAfterTheStartIsRequestedAsTyped)
{
    const QString box = QStringLiteral("WBTextBox(0)");
    for (const bool beforeTheStartPage : {true, false}) {
        SCOPED_TRACE(beforeTheStartPage ? "typed before the start page came" : "typed once the start page came");
        testenv::HttpServer server;
        server.serve("/second.html", "<html><head><title>second</title></head><body>second</body></html>");
        server.serve("/third.html", "<html><head><title>third</title></head><body>third</body></html>");
        const QString second = server.address("/second.html");
        const QString third = server.address("/third.html");
        const auto logOf = [&] { return server.log().join(QStringLiteral(", ")).toStdString(); };
        if (beforeTheStartPage)
            server.hold(QStringLiteral("/second.html"));
        ASSERT_TRUE(start({second}));
        Probe p = probe();
        ASSERT_EQ(p.focus.toStdString(), box.toStdString()) << "the keyboard is in the address box";
        if (!beforeTheStartPage) {
            p = waitProbe([&](const Probe& q) { return q.texts.value(box) == second; }, 30000);
            ASSERT_EQ(p.texts.value(box).toStdString(), second.toStdString()) << "the start page's address came";
        }
        x->type(third);
        if (beforeTheStartPage) {
            ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/second.html") >= 1; }, 30000)) << logOf();
            server.releaseHeld();
            // The start page comes, its address with it.
            p = waitProbe([](const Probe& q) { return q.loading.empty(); }, 30000);
            ASSERT_TRUE(p.loading.empty()) << "the start page never finished";
            QTest::qWait(500);
        }
        p = waitProbe([&](const Probe& q) { return q.texts.value(box) == third; }, 10000);
        EXPECT_EQ(p.texts.value(box).toStdString(), third.toStdString());
        x->keys({XK_Return});
        EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/third.html") >= 1; }, 30000)) << logOf();
        for (const QString& line : server.log()) {
            const QString target = line.section(QLatin1Char(' '), 1, 1);
            EXPECT_TRUE(target == QLatin1String("/second.html") || target == QLatin1String("/third.html")
                        || target == QLatin1String("/favicon.ico"))
                << "a request for " << target.toStdString();
        }
        program->kill();
        program->waitForFinished(10000);
        program.reset();
    }
}

namespace {

// The runs of the program exe now: each its process id and its arguments
// after the program's name, as /proc holds them.
std::map<qint64, QStringList> runsOf(const QString& exe)
{
    std::map<qint64, QStringList> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        QByteArray bytes;
        for (QByteArray chunk; !(chunk = f.read(4096)).isEmpty();)
            bytes += chunk;
        QStringList args;
        for (const QByteArray& a : bytes.split('\0'))
            args << QString::fromLocal8Bit(a);
        if (bytes.endsWith('\0'))
            args.removeLast();
        if (!args.isEmpty() && args.first() == exe)
            out[pid] = args.mid(1);
    }
    return out;
}

// The download manager runs of the program folder now.
std::map<qint64, QStringList> downloadRuns(const QString& prog)
{
    return runsOf(prog + QStringLiteral("/Tool/Z5DownLoad.exe"));
}

// The page processes (the engine's renderers) of the process pid: the
// engine's processes that its zygotes forked (a forked renderer keeps the
// zygote's command line), its grandchildren or further down.
std::vector<pid_t> pageProcessesOf(qint64 pid)
{
    std::map<qint64, qint64> parent;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = testenv::readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            parent[entry.toLongLong()] = after[1].toLongLong();
    }
    std::vector<pid_t> out;
    for (const auto& [child, up] : parent) {
        if (up == pid)
            continue;
        qint64 p = up;
        for (int depth = 0; depth < 16 && p > 1 && p != pid; ++depth)
            p = parent.count(p) ? parent[p] : 0;
        if (p == pid && testenv::readFile(QStringLiteral("/proc/%1/cmdline").arg(child)).contains("QtWebEngineProcess"))
            out.push_back(static_cast<pid_t>(child));
    }
    return out;
}

// Where the picture shows on the screen (its centre), looked for inside area.
std::optional<QPoint> findPicture(const QImage& screen, const QImage& picture, const QRect& area)
{
    const QImage pic = picture.convertToFormat(QImage::Format_RGB32);
    const QRect within = area.intersected(screen.rect());
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 24 && std::abs(qGreen(a) - qGreen(b)) <= 24 && std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    for (int y = within.top(); y + pic.height() <= within.bottom() + 1; ++y) {
        for (int x = within.left(); x + pic.width() <= within.right() + 1; ++x) {
            bool same = true;
            for (int py = 0; py < pic.height() && same; ++py)
                for (int px = 0; px < pic.width() && same; ++px)
                    same = near(screen.pixel(x + px, y + py), pic.pixel(px, py));
            if (same)
                return QPoint(x + pic.width() / 2, y + pic.height() / 2);
        }
    }
    return std::nullopt;
}

class RealDownloads : public RealInput {
protected:
    void SetUp() override
    {
        RealInput::SetUp();
        setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
        www = testenv::freshDir(QStringLiteral("www"));
        target = testenv::freshDir(QStringLiteral("target"));
        lists = testenv::freshDir(QStringLiteral("lists"));
        testenv::freshDataFolder();
        setUserSetting(QStringLiteral("Z5_DOWNLOADLIST"), QString());
        // The download manager works only for a folder that holds the browser.
        testenv::writeFile(prog + QStringLiteral("/Z5.exe"), "");
    }
    void TearDown() override
    {
        for (const auto& run : downloadRuns(prog))
            ::kill(static_cast<pid_t>(run.first), SIGKILL);
        RealInput::TearDown();
    }

    QString data(const QString& file) const { return testenv::dataFile(file); }

    // A download list file of the served files, each to the target folder.
    QString writeList(const QString& name, const QStringList& files)
    {
        QByteArray text = "6\r\n1\r\n0\r\n101000\r\n\r\n\r\n\r\n\r\n";
        for (const QString& f : files)
            text += (f + QLatin1Char(',') + nginx.base() + QLatin1Char('/') + f + QStringLiteral(",,") + target + QLatin1Char(',')).toUtf8() + "\r\n";
        const QString path = lists + QLatin1Char('/') + name;
        testenv::writeFile(path, text);
        return path;
    }

    // The status bar's button of that picture on the screen now.
    std::optional<QPoint> shownButton(const char* picture)
    {
        const QImage pic(prog + QStringLiteral("/Common/") + QLatin1String(picture));
        const Probe p = probe();
        const QRect view = p.controls.count(QStringLiteral("PicHolder(0)"))
                               ? p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft())
                               : p.window;
        return findPicture(x->grab(), pic, view);
    }

    // The status bar's button of that picture on the screen, once it shows.
    std::optional<QPoint> statusButton(const char* picture, int ms = 30000)
    {
        std::optional<QPoint> at;
        testenv::waitFor([&] { return (at = shownButton(picture)).has_value(); }, ms);
        return at;
    }

    QString listed()
    {
        reg::resetCache();
        const auto v = reg::readValue(reg::Hive::CurrentUser, kSettings, QStringLiteral("Z5_DOWNLOADLIST"));
        return v ? v->text : QString();
    }

    testenv::NginxServer nginx;
    QString www, target, lists;
};

} // namespace

// New Window when the program cannot be started (its file is not
// executable) tells the user so, naming the program.
TEST_F(RealInput, NewWindowThatCannotStartTheProgramSaysSo)
{
    const QString exe = prog + QStringLiteral("/Z5.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), exe));
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    testenv::HttpServer server;
    ASSERT_TRUE(chooseNewWindowOverAPage(server));
    const QString shown = QStringLiteral("This program could not be started:");
    const auto prompts = [&] { return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))); };
    EXPECT_TRUE(testenv::waitFor([&] { return prompts().contains(shown); }, 30000)) << prompts().toStdString();
    EXPECT_TRUE(prompts().contains(exe)) << prompts().toStdString();
    EXPECT_TRUE(runsOf(exe).empty());
}

TEST_F(RealInput, AFunctionKeyBoundToAMissingProgramSaysSoWhenPressed)
{
    const QString missing = work + QStringLiteral("/no such program");
    setUserSetting(QStringLiteral("F6"), QStringLiteral("|2|%1|").arg(missing), QStringLiteral("KeyBoard"));
    ASSERT_TRUE(start());
    x->keys({XK_F6}, 60);
    const QString shown = QStringLiteral("This program could not be started:") + QLatin1Char(' ') + missing;
    const auto prompts = [&] { return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))); };
    EXPECT_TRUE(testenv::waitFor([&] { return prompts().contains(shown); }, 30000)) << prompts().toStdString();
}

// Ctrl+S and File > Save Page As are one command: the same save dialog, and
// the page saved where it is answered.
TEST_F(RealInput, CtrlSAndTheSavePageAsItemAskTheSameDialogAndSaveThePage)
{
    const QString byKey = work + QStringLiteral("/by key.html");
    const QString byMenu = work + QStringLiteral("/by menu.html");
    const QString answers = work + QStringLiteral("/answers.txt");
    ASSERT_TRUE(testenv::writeFile(answers, ("save\t" + byKey + "\nsave\t" + byMenu + "\n").toUtf8()));
    extraEnv.insert(QStringLiteral("PLATFORM_PROMPT_ANSWERS"), answers);
    testenv::HttpServer server;
    server.serve("/page.html", "<html><head><title>Saved page</title></head><body><p>a saved word</p></body></html>");
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));
    const auto saves = [&] {
        return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt")))
            .split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^save\t")));
    };
    // The two dialogs are compared once the page has its title: asked
    // before, a dialog suggests a name made from the address.
    ASSERT_TRUE(waitProbe([](const Probe& q) { return q.loading.empty(); }, 30000).loading.empty()) << "the page never finished";
    // Ctrl+S before the window has the keyboard may be lost: again until the
    // dialog was asked.
    x->click(probe().centre(QStringLiteral("PicHolder(0)")));
    QTest::qWait(300);
    for (int i = 0; i < 10 && saves().isEmpty(); ++i) {
        x->keys({XK_Control_L, XK_s});
        testenv::waitFor([&] { return !saves().isEmpty(); }, 2000);
    }
    ASSERT_EQ(saves().size(), 1) << "Ctrl+S asked no save dialog";
    ASSERT_TRUE(testenv::waitFor([&] { return testenv::readFile(byKey).contains("a saved word"); }, 20000));

    x->keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(opensMenu("Alt+F"));
    x->keys({XK_a});
    ASSERT_TRUE(testenv::waitFor([&] { return saves().size() == 2; }, 20000)) << "Save Page As asked no save dialog";
    EXPECT_EQ(saves()[1].toStdString(), saves()[0].toStdString()) << "the item and the key ask the same dialog";
    EXPECT_TRUE(saves()[0].startsWith(QStringLiteral("save\tSave Page As\t"))) << saves()[0].toStdString();
    EXPECT_TRUE(testenv::waitFor([&] { return testenv::readFile(byMenu).contains("a saved word"); }, 20000));
}

TEST_F(RealDownloads, DownloadAllHandsTheListToTheManagerAndTheStatusBarPausesAndResumesItByClicks)
{
    const QStringList files = {QStringLiteral("one.bin"), QStringLiteral("two.bin"), QStringLiteral("three.bin")};
    std::map<QString, QByteArray> served;
    for (int i = 0; i < files.size(); ++i) {
        QByteArray bytes(700 * 1024, Qt::Uninitialized);
        QRandomGenerator(50u + static_cast<quint32>(i)).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        served[files[i]] = bytes;
        ASSERT_TRUE(testenv::writeFile(www + QLatin1Char('/') + files[i], served[files[i]]));
    }
    ASSERT_TRUE(nginx.start(www, QStringLiteral("limit_rate 120k;")));
    // A list of another run, of the same minute's kind of name: no command reaches it.
    const QString other = QStringLiteral("0101 0101AM - other");
    for (const QString& suffix : {QStringLiteral(".Z5P"), QStringLiteral(".LOG"), QStringLiteral(".HTM")})
        ASSERT_TRUE(testenv::writeFile(data(other + suffix), "x"));
    const QString playlist = writeList(QStringLiteral("a|b #1 %20 é.z5p"), files);
    ASSERT_TRUE(start({playlist}));

    // The list opened from the command line shows in the pane; Download All.
    const QString pane = QStringLiteral("APPLabel(4)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(pane) && q.visible.at(pane) && q.visible.at(QStringLiteral("cmdPLControl(6)")); });
    ASSERT_TRUE(p.visible.count(pane) && p.visible.at(pane));
    x->click(p.centre(QStringLiteral("cmdPLControl(6)")));

    std::map<qint64, QStringList> runs;
    ASSERT_TRUE(testenv::waitFor([&] { return !(runs = downloadRuns(prog)).empty(); }, 30000)) << "no download manager started";
    ASSERT_EQ(runs.size(), 1u);
    const QStringList names = listed().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 1) << listed().toStdString();
    const QString name = names[0];
    EXPECT_TRUE(name.endsWith(QStringLiteral(" - a_b #1 %20 é"))) << name.toStdString();
    EXPECT_EQ(runs.begin()->second, QStringList{name + QStringLiteral("||||||||||0")});

    // The status tab shows the running list: Pause in its bar, clicked mid-file.
    const std::optional<QPoint> pause = statusButton("Z5_Pause.bmp");
    keepShot(x->grab(), QStringLiteral("realdownloads-running.png"));
    ASSERT_TRUE(pause) << "the status bar's Pause never showed";
    x->click(*pause);
    ASSERT_TRUE(testenv::waitFor([&] { return downloadRuns(prog).empty(); }, 30000)) << "the run did not end on Pause";
    EXPECT_FALSE(QFile::exists(data(other + QStringLiteral(".Z5C1")))) << "the other list was asked too";
    EXPECT_TRUE(testenv::waitFor([&] { return !QFile::exists(data(name + QStringLiteral(".Z5C2"))); }, 20000))
        << "the poll takes the run's answer";
    EXPECT_LT(QFileInfo(target + QStringLiteral("/three.bin")).size(), served[files[2]].size()) << "paused before the end";

    // Resume in the bar of the paused list starts a new run that completes it.
    // The status page reloads each frame whose file the ended run rewrote;
    // a click that lands while a frame reloads can be lost, as a user's
    // can, so the button is clicked again, a bounded number of times (a
    // second click while a run holds the list does nothing).
    bool resumed = false;
    for (int attempt = 0; attempt < 3 && !resumed; ++attempt) {
        const std::optional<QPoint> resume = statusButton("Z5_Resume.bmp");
        ASSERT_TRUE(resume) << "the status bar's Resume never showed";
        if (attempt == 0)
            keepShot(x->grab(), QStringLiteral("realdownloads-paused.png"));
        x->click(*resume);
        resumed = testenv::waitFor([&] { return !(runs = downloadRuns(prog)).empty(); }, 10000);
    }
    ASSERT_TRUE(resumed) << "no run on Resume";
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.begin()->second, QStringList{name + QStringLiteral("||||||||||1")});
    ASSERT_TRUE(testenv::waitFor([&] { return downloadRuns(prog).empty(); }, 120000)) << "the resumed run never ended";
    for (const QString& f : files)
        EXPECT_TRUE(QCryptographicHash::hash(testenv::readFile(target + QLatin1Char('/') + f), QCryptographicHash::Sha256)
                    == QCryptographicHash::hash(served[f], QCryptographicHash::Sha256))
            << f.toStdString();
    const QString f1 = QString::fromUtf8(testenv::readFile(data(name + QStringLiteral("F1.HTM"))));
    EXPECT_TRUE(f1.contains(QStringLiteral("3 of 3"))) << f1.toStdString();
    EXPECT_TRUE(statusButton("Z5_Close.bmp").has_value());
    QTest::qWait(1500);
    keepShot(x->grab(), QStringLiteral("realdownloads-completed.png"));
    for (const QString& suffix : {QStringLiteral(".Z5P"), QStringLiteral(".LOG"), QStringLiteral(".HTM")})
        EXPECT_EQ(testenv::readFile(data(other + suffix)), "x") << suffix.toStdString();
}

// A tab of the running program under real clicks: an attachment link saves
// its file through the download manager into the download list's folder and
// the status line says so; a page whose process is killed says so and a
// click on Refresh loads it again; a page reached by a click that then adds
// fifty history entries by itself goes back with one click on Back.
TEST_F(RealDownloads, APagesDownloadItsKilledProcessAndItsHistoryUnderRealClicks)
{
    testenv::HttpServer server;
    server.serve("/links.html", "<html><head><title>Links</title></head><body style='margin:0'>"
                                "<a style='position:fixed;left:0;top:0;width:100%;height:50%;background:#1a6' "
                                "href='/get/att.bin'>file</a><a style='position:fixed;left:0;top:50%;width:100%;"
                                "height:50%;background:#a61' href='/push.html'>push</a></body></html>");
    server.serveAttachment("/get/att.bin", "the file's bytes", "report.txt");
    server.serve("/push.html", "<html><body>push<script>for (var i = 0; i < 50; i++) history.pushState({}, '', '?s=' + i);"
                               "</script></body></html>");
    setUserSetting(QStringLiteral("LASTFOLDER6"), target);
    ASSERT_TRUE(start({server.address("/links.html")}));
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    Probe p = waitProbe([&](const Probe& q) { return q.loading.empty() && server.requestsFor("/links.html") == 1; }, 30000);
    ASSERT_EQ(server.requestsFor("/links.html"), 1);
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    const QPoint fileLink(page.center().x(), page.top() + page.height() / 4);
    const QPoint pushLink(page.center().x(), page.bottom() - page.height() / 4);

    // The attachment: the download manager writes it, the status line says
    // so once it has.
    x->click(fileLink);
    const QString saved = QStringLiteral("report.txt was saved in ") + target;
    p = waitProbe([&](const Probe& q) { return status(q) == saved; }, 60000);
    EXPECT_EQ(status(p), saved);
    EXPECT_EQ(testenv::readFile(target + QStringLiteral("/report.txt")), "the file's bytes") << "the download manager wrote the file";

    // The page process killed: the status line says so; Refresh reloads.
    const std::vector<pid_t> renderers = pageProcessesOf(program->processId());
    ASSERT_FALSE(renderers.empty()) << "no page process found";
    for (const pid_t r : renderers)
        ::kill(r, SIGKILL);
    const QString stopped = QStringLiteral("This page stopped working. Refresh loads it again. : 1");
    p = waitProbe([&](const Probe& q) { return status(q) == stopped; }, 30000);
    EXPECT_EQ(status(p), stopped);
    keepShot(stableGrab(), QStringLiteral("realinput-page-stopped.png"));
    x->click(p.centre(QStringLiteral("cmdWBControl(5)")));
    EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/links.html") == 2; }, 30000)) << "Refresh loads the page";

    // The page the user went on to adds fifty entries; Back goes back to
    // the page before it.
    ASSERT_TRUE(testenv::waitFor([&] { return probe().loading.empty(); }, 30000));
    QTest::qWait(500);
    x->click(pushLink);
    p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(0)")).endsWith(QStringLiteral("?s=49")); },
                  30000);
    ASSERT_TRUE(p.texts.value(QStringLiteral("WBTextBox(0)")).endsWith(QStringLiteral("?s=49")));
    p = waitProbe([](const Probe& q) { return !q.disabled.count(QStringLiteral("cmdWBControl(2)")); }, 10000);
    ASSERT_FALSE(p.disabled.count(QStringLiteral("cmdWBControl(2)"))) << "Back is enabled";
    x->click(p.centre(QStringLiteral("cmdWBControl(2)")));
    EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/links.html") == 3; }, 30000)) << "one click goes back";
}

// Page downloads the download manager cannot finish, under real clicks:
// one only the page's cookie opens (refused with 403 without it) and one
// whose server never answers the download manager each end with a status
// line that names the file and why, and leave no run behind.
TEST_F(RealDownloads, APagesDownloadsThatFailInTheDownloadManagerAreNamedWithTheirReason)
{
    testenv::HttpServer server;
    server.serve("/links.html", "<html><head><title>Links</title><script>document.cookie = 'pass=1; path=/';</script>"
                                "</head><body style='margin:0'><a style='position:fixed;left:0;top:0;width:100%;height:50%;"
                                "background:#1a6' href='/get/forbidden.bin'>forbidden</a><a style='position:fixed;left:0;"
                                "top:50%;width:100%;height:50%;background:#a61' href='/get/silent.bin'>silent</a></body></html>");
    server.serveAttachment("/get/forbidden.bin", "members only", "forbidden.txt");
    server.requireCookie("/get/forbidden.bin", "pass=1", "403 Forbidden");
    server.serveAttachment("/get/silent.bin", "never sent", "silent.txt");
    server.requireCookie("/get/silent.bin", "pass=1", "");
    setUserSetting(QStringLiteral("LASTFOLDER6"), target);
    setUserSetting(QString::fromLatin1(kSingleFileAnswerWaitSetting), QStringLiteral("2"));
    ASSERT_TRUE(start({server.address("/links.html")}));
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    Probe p = waitProbe([&](const Probe& q) { return q.loading.empty() && server.requestsFor("/links.html") == 1; }, 30000);
    ASSERT_EQ(server.requestsFor("/links.html"), 1);
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    const struct {
        const char* what;
        QPoint link;
        QString told;
    } cases[] = {
        {"refused without the page's cookie", QPoint(page.center().x(), page.top() + page.height() / 4),
         QStringLiteral("forbidden.txt was not downloaded: 403 - Bad server responds")},
        {"a server that never answers", QPoint(page.center().x(), page.bottom() - page.height() / 4),
         QStringLiteral("silent.txt was not downloaded: Error: the server sent no answer within 2 s")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x->click(c.link);
        p = waitProbe([&](const Probe& q) { return status(q) == c.told; }, 60000);
        EXPECT_EQ(status(p), c.told);
    }
    EXPECT_EQ(server.requestsFor("/get/forbidden.bin"), 2) << "the page's and the download manager's";
    EXPECT_TRUE(testenv::waitFor([&] { return downloadRuns(prog).empty(); }, 10000)) << "a run is left";
    const QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

// A download link in a fresh home (no folder chosen for the download list)
// asks where to save the file: the picker shows, and Cancel saves nothing;
// asked again, Enter takes the page's name in the user's download folder.
TEST_F(RealDownloads, ADownloadLinkWithNoFolderChosenAsksWhereToSaveIt)
{
    answerPrompts = false;
    const QString downloads = testenv::freshDir(QStringLiteral("user downloads"));
    extraEnv.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), downloads);
    testenv::HttpServer server;
    server.serve("/link.html", "<html><head><title>Link</title></head><body style='margin:0'><a style='position:fixed;"
                               "left:0;top:0;width:100%;height:100%;background:#1a6' href='/get/att.bin'>file</a></body></html>");
    server.serveAttachment("/get/att.bin", "the file's bytes", "report.txt");
    ASSERT_TRUE(start({server.address("/link.html")}));
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    Probe p = waitProbe([&](const Probe& q) { return q.loading.empty() && server.requestsFor("/link.html") == 1; }, 30000);
    ASSERT_EQ(server.requestsFor("/link.html"), 1);
    const QPoint link = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft()).center();
    const auto picker = [&] {
        x->click(link);
        // The test's server answers the page's request while this waits.
        if (!testenv::waitFor([&] { return dialogShows(); }, 30000))
            return testing::AssertionFailure() << "no picker showed for the download link";
        const QString field = QStringLiteral("fileNameEdit");
        if (waitProbe([&](const Probe& q) { return q.focus == field; }, 10000).focus != field)
            return testing::AssertionFailure() << "the picker's name field " << field.toStdString() << " never took the keyboard";
        return testing::AssertionSuccess();
    };

    ASSERT_TRUE(picker());
    keepShot(x->grab(), QStringLiteral("realdownloads-save-picker.png"));
    x->keys({XK_Escape});
    EXPECT_TRUE(testenv::waitFor([&] { return !dialogShows(); }, 10000)) << "Cancel closes the picker";
    QTest::qWait(1000);
    EXPECT_TRUE(downloadRuns(prog).empty()) << "Cancel started a download";
    EXPECT_TRUE(QDir(downloads).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(status(probe()).contains(QStringLiteral("report.txt"))) << status(probe()).toStdString();

    ASSERT_TRUE(picker());
    x->keys({XK_Return});
    const QString saved = QStringLiteral("report.txt was saved in ") + downloads;
    p = waitProbe([&](const Probe& q) { return status(q) == saved; }, 60000);
    EXPECT_EQ(status(p), saved);
    EXPECT_EQ(testenv::readFile(downloads + QStringLiteral("/report.txt")), "the file's bytes");
}

// The status bar of a paused list, clicked as a hurried user would: Cancel
// while a run holds the list (the bar still shows the list stopped) asks
// the question of a running list and deletes nothing unanswered; then
// Resume three times, 60 ms apart. Whatever frame reloads the clicks cut
// off, the bar comes to show the state the run's files show (running),
// within a few polls, and stays with it.
TEST_F(RealDownloads, HurriedClicksOnAPausedListLeaveTheBarShowingTheRunsState)
{
    const QStringList files = {QStringLiteral("one.bin"), QStringLiteral("two.bin")};
    for (int i = 0; i < files.size(); ++i) {
        QByteArray bytes(900 * 1024, Qt::Uninitialized);
        QRandomGenerator(70u + static_cast<quint32>(i)).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        ASSERT_TRUE(testenv::writeFile(www + QLatin1Char('/') + files[i], bytes));
    }
    ASSERT_TRUE(nginx.start(www, QStringLiteral("limit_rate 60k;")));
    ASSERT_TRUE(start({writeList(QStringLiteral("hurried.z5p"), files)}));
    const QString pane = QStringLiteral("APPLabel(4)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(pane) && q.visible.at(pane) && q.visible.at(QStringLiteral("cmdPLControl(6)")); });
    ASSERT_TRUE(p.visible.count(pane) && p.visible.at(pane));
    x->click(p.centre(QStringLiteral("cmdPLControl(6)")));
    ASSERT_TRUE(testenv::waitFor([&] { return !downloadRuns(prog).empty(); }, 30000)) << "no download manager started";
    const QString name = listed().split(QLatin1Char('|'), Qt::SkipEmptyParts).value(0);
    ASSERT_FALSE(name.isEmpty());

    const std::optional<QPoint> pause = statusButton("Z5_Pause.bmp");
    ASSERT_TRUE(pause) << "the status bar's Pause never showed";
    x->click(*pause);
    ASSERT_TRUE(testenv::waitFor([&] { return downloadRuns(prog).empty(); }, 30000)) << "the run did not end on Pause";
    const std::optional<QPoint> cancel = statusButton("Z5_Stop.bmp");
    ASSERT_TRUE(cancel) << "the status bar's Cancel never showed";

    // Cancel while a run holds the list again: the question says so, and
    // unanswered it deletes nothing.
    {
        platform::NamedLock run(DownloadListLockName(name));
        ASSERT_TRUE(run.tryLock());
        LanguageFilePath = prog + QStringLiteral("/Language/English.ini");
        const QString cancelQuestion = GetLangString(QStringLiteral("MESSAGE"), QStringLiteral("9132"), QString());
        ASSERT_FALSE(cancelQuestion.isEmpty());
        x->click(*cancel);
        EXPECT_TRUE(testenv::waitFor(
            [&] { return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))).contains(cancelQuestion); },
            20000))
            << testenv::readFile(work + QStringLiteral("/prompts.txt")).toStdString();
        QTest::qWait(1000);
        for (const QString& suffix : {QStringLiteral(".Z5P"), QStringLiteral(".LOG"), QStringLiteral(".HTM")})
            EXPECT_TRUE(QFile::exists(data(name + suffix))) << suffix.toStdString();
        EXPECT_FALSE(QFile::exists(data(name + QStringLiteral(".Z5C1"))));
        EXPECT_TRUE(listed().contains(name));
    }

    // Resume, three times 60 ms apart.
    const std::optional<QPoint> resume = statusButton("Z5_Resume.bmp");
    ASSERT_TRUE(resume) << "the status bar's Resume never showed";
    for (int i = 0; i < 3; ++i) {
        x->click(*resume);
        QTest::qWait(60);
    }
    std::map<qint64, QStringList> runs;
    ASSERT_TRUE(testenv::waitFor([&] { return !(runs = downloadRuns(prog)).empty(); }, 30000)) << "no run on Resume";
    EXPECT_EQ(runs.size(), 1u);
    ASSERT_TRUE(testenv::waitFor(
        [&] { return testenv::readFile(data(name + QStringLiteral("F3.HTM"))).contains("Z5PAUSE"); }, 30000))
        << "the run never wrote its bar";
    // The bar shows the run's state within a few polls, and keeps it.
    EXPECT_TRUE(statusButton("Z5_Pause.bmp", 10000).has_value()) << "the bar still shows the list stopped";
    QTest::qWait(1500);
    keepShot(x->grab(), QStringLiteral("realdownloads-hurried.png"));
    EXPECT_TRUE(shownButton("Z5_Pause.bmp").has_value());
    EXPECT_FALSE(shownButton("Z5_Resume.bmp").has_value());
    EXPECT_FALSE(shownButton("Z5_Stop.bmp").has_value());
    EXPECT_EQ(downloadRuns(prog).size(), 1u);
}

// The audio list and the media toolbar under the real mouse: a double click
// plays row 2; Play/Pause pauses and plays again with its hover pictures;
// the transport buttons' states at the first, a middle and the last row;
// Fast Forward held runs to the end; Move Up held carries three rows to the
// top; the position knob dragged to the middle seeks there at the release;
// the volume knob dragged is kept at exit; an emptied list disables them all.
TEST_F(RealInput, TheAudioListAndTheMediaToolbarUnderTheMouse)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("DIS_MENUBAR2"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("VolumePosP1"), QStringLiteral("0.5"));
    extraEnv[QStringLiteral("PLATFORM_PROMPT_CODE")] = QStringLiteral("3"); // messages answered Yes
    const QString dir = testenv::freshDir(QStringLiteral("clips"));
    QByteArray list = "1\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (int i = 1; i <= 50; ++i) {
        const QString name = QStringLiteral("clip%1.wav").arg(i, 2, 10, QLatin1Char('0'));
        if (i <= 3) {
            ASSERT_TRUE(testmedia::writeWav(dir + QLatin1Char('/') + name, 5000));
        }
        list += (name + QLatin1Char(',') + dir + QLatin1Char('/') + name + QStringLiteral("\r\n")).toUtf8();
    }
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/audio.z5p"), list));
    ASSERT_TRUE(start({dir + QStringLiteral("/audio.z5p")}));
    const QString audio = QStringLiteral("ListView(1)");
    Probe p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")) == QLatin1String("50") && q.lists.count(audio); });
    ASSERT_EQ(p.texts.value(QStringLiteral("APPLabel(1)")), QStringLiteral("50"));
    const auto rowCentre = [&](const Probe& q, int row) {
        const Probe::List& l = q.lists.at(audio);
        const QRect r = q.controls.at(audio);
        return q.window.topLeft() + QPoint(r.left() + 30, r.top() + 1 + (row - l.firstVisible) * l.rowHeight + l.rowHeight / 2);
    };
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    const auto play = QStringLiteral("cmdMediaControl(2)");

    // A double click on row 2 plays item 2; the button shows Pause.
    x->doubleClick(rowCentre(p, 2));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing"); }, 20000);
    ASSERT_EQ(status(p), QStringLiteral("Playing"));
    EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), QStringLiteral("2"));
    EXPECT_EQ(p.pictures[play], 510);
    keepShot(stableGrab(), QStringLiteral("realinput-media-playing.png"));

    // Play/Pause: paused with the Play hover picture, then playing with the
    // Pause hover picture.
    x->click(p.centre(play));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Paused"); }, 10000);
    EXPECT_EQ(status(p), QStringLiteral("Paused"));
    EXPECT_EQ(p.pictures[play], 507);
    x->click(p.centre(play));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing"); }, 10000);
    EXPECT_EQ(status(p), QStringLiteral("Playing"));
    EXPECT_EQ(p.pictures[play], 511);

    // The position knob dragged to the middle of its track while item 2
    // plays: the item goes on from about 2.5 s.
    const QString knob = QStringLiteral("cmdMediaControl(15)");
    const QRect track = p.controls.at(QStringLiteral("ImageBox(5)"));
    const QPoint middle = p.window.topLeft() + QPoint(track.center().x(), p.controls.at(knob).center().y());
    x->drag(p.centre(knob), middle, 1, 10, 15);
    QTest::qWait(1500);
    p = probe();
    const double knobAt = (p.twips.at(knob).left() - p.twips.at(QStringLiteral("ImageBox(5)")).left())
                          / (p.twips.at(QStringLiteral("ImageBox(5)")).width() - p.twips.at(knob).width());
    EXPECT_GT(knobAt, 0.4) << "the knob after a tick, from about the middle";
    EXPECT_LT(knobAt, 0.85);
    EXPECT_EQ(status(p), QStringLiteral("Playing"));

    // The volume knob dragged to the far right.
    const QString volume = QStringLiteral("cmdMediaControl(14)");
    const QRect volumeTrack = p.controls.at(QStringLiteral("ImageBox(4)"));
    x->drag(p.centre(volume), p.window.topLeft() + QPoint(volumeTrack.right() + 20, p.controls.at(volume).center().y()), 1, 10, 15);
    QTest::qWait(300);

    // The transport states at the first, a middle and the last row.
    struct State {
        int row;
        std::set<int> off;
        const char* shot;
    } states[] = {{1, {3, 4, 5}, "realinput-media-first.png"}, {2, {5}, "realinput-media-middle.png"}};
    const auto off = [](const Probe& q) {
        std::set<int> out;
        for (int i = 2; i <= 7; ++i)
            if (q.disabled.count(QStringLiteral("cmdMediaControl(%1)").arg(i)))
                out.insert(i);
        return out;
    };
    for (const State& s : states) {
        p = probe();
        x->click(rowCentre(p, s.row));
        p = waitProbe([&](const Probe& q) { return off(q) == s.off; }, 10000);
        EXPECT_EQ(off(p), s.off) << "row " << s.row;
        keepShot(stableGrab(), QString::fromLatin1(s.shot));
    }

    // Fast Forward held from the first row runs to the last and stops there;
    // the release off the button runs nothing.
    p = probe();
    x->click(rowCentre(p, 1));
    QTest::qWait(300);
    p = probe();
    const QPoint ff = p.centre(QStringLiteral("cmdMediaControl(7)"));
    x->moveTo(ff);
    testenv::XSession::pause(100);
    x->buttonDown();
    testenv::XSession::pause(1500);
    x->moveTo(p.centre(QStringLiteral("ImageBox(5)")) + QPoint(0, -40));
    testenv::XSession::pause(300);
    x->buttonUp();
    p = waitProbe([&](const Probe& q) { return off(q) == std::set<int>{5, 6, 7}; }, 10000);
    EXPECT_EQ(off(p), (std::set<int>{5, 6, 7})) << "at the last row";
    EXPECT_EQ(p.lists.at(audio).selected, QStringLiteral("50"));
    keepShot(stableGrab(), QStringLiteral("realinput-media-last.png"));

    // Three rows at the bottom selected (a click and a Shift click), Move
    // Up held: the block goes to the top by itself.
    x->click(rowCentre(p, 48));
    QTest::qWait(200);
    x->keyDown(XK_Shift_L);
    x->click(rowCentre(p, 50));
    x->keyUp(XK_Shift_L);
    p = waitProbe([&](const Probe& q) { return q.lists.at(audio).selected == QLatin1String("48,49,50"); }, 5000);
    ASSERT_EQ(p.lists.at(audio).selected, QStringLiteral("48,49,50"));
    const QPoint up = p.centre(QStringLiteral("cmdPLControl(11)"));
    x->moveTo(up);
    testenv::XSession::pause(100);
    x->buttonDown();
    testenv::XSession::pause(2000);
    x->buttonUp();
    p = waitProbe([&](const Probe& q) { return q.lists.at(audio).selected == QLatin1String("1,2,3"); }, 5000);
    EXPECT_EQ(p.lists.at(audio).selected, QStringLiteral("1,2,3"));
    EXPECT_EQ(p.lists.at(audio).firstText, QStringLiteral("clip48.wav"));
    keepShot(stableGrab(), QStringLiteral("realinput-lists-movedup.png"));

    // Clear Playlist (answered Yes): every transport button off.
    x->click(p.centre(QStringLiteral("cmdPLControl(14)")));
    p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")).isEmpty(); }, 10000);
    EXPECT_EQ(off(p), (std::set<int>{2, 3, 4, 5, 6, 7}));
    keepShot(stableGrab(), QStringLiteral("realinput-media-empty.png"));

    // At exit the volume is kept.
    x->click(p.centre(QStringLiteral("cmdFormControl(3)")));
    ASSERT_TRUE(program->waitForFinished(30000));
    const auto kept = reg::readValue(reg::Hive::CurrentUser, kSettings, QStringLiteral("VolumePosP1"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_GT(kept->text.toDouble(), 0.9) << kept->text.toStdString();
}

// An image list whose one row is a PNG that claims 30000 x 30000 pixels but
// holds 64 rows: its slide show runs to the end, the list's menu opens by a
// click and closes by Escape, then a list of two plain pictures handed over
// by a second start plays: the window lives and shows them.
TEST_F(RealInput, AnUndecodablePictureLeavesNothingBehindForTheListMenuOrTheNextList)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    const QString dir = testenv::freshDir(QStringLiteral("pictures"));
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/huge.png"), dltest::truncatedPng(30000, 30000, 64)));
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/hostile.z5p"),
                                   "3\r\n1\r\n0.5\r\n000000\r\n\r\n\r\n\r\n\r\nhuge.png," + dir.toUtf8() + "/huge.png\r\n"));
    QByteArray plain = "3\r\n1\r\n0.5\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (int i = 0; i < 2; ++i) {
        const QString name = QStringLiteral("plain%1.png").arg(i);
        ASSERT_TRUE(testmedia::writeMarkedPicture(dir + QLatin1Char('/') + name, QColor::fromHsv(i * 120, 200, 220), "PNG"));
        plain += (name + QLatin1Char(',') + dir + QLatin1Char('/') + name + QStringLiteral("\r\n")).toUtf8();
    }
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/plain.z5p"), plain));

    const QString images = QStringLiteral("ListView(3)");
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    const auto count = [](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")); };
    const auto shows = [](const Probe& q, const QString& control) { return q.visible.count(control) && q.visible.at(control); };

    // The undecodable picture's slide show runs to its end: no cell shows.
    ASSERT_TRUE(start({dir + QStringLiteral("/hostile.z5p")}));
    Probe p = waitProbe([&](const Probe& q) { return shows(q, images) && q.lists.count(images) && count(q) == QLatin1String("1"); });
    ASSERT_TRUE(shows(p, images) && p.lists.count(images)) << "the image list " << images.toStdString() << " never showed its row";
    playRow(p, images, 1);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Paused"); }, 30000);
    ASSERT_EQ(status(p), QStringLiteral("Paused")) << "the slide show never reached its end";
    EXPECT_FALSE(shows(p, QStringLiteral("WBIMGH(0)"))) << "the undecodable picture left a cell showing";

    // The list's menu button clicked, the menu closed by Escape.
    ASSERT_TRUE(p.controls.count(QStringLiteral("cmdPLControl(0)"))) << "the list's menu button cmdPLControl(0) is missing";
    x->click(p.centre(QStringLiteral("cmdPLControl(0)")));
    ASSERT_TRUE(opensMenu("the list's menu"));
    x->keys({XK_Escape});
    EXPECT_TRUE(staysClosed("the list's menu"));
    ASSERT_EQ(program->state(), QProcess::Running) << "the program ended after Escape closed the list's menu";

    // A list of two plain pictures handed over (it joins the image list
    // after the undecodable row) and played from its first picture: each
    // shows in turn and the slide show ends on the last.
    QProcess second;
    second.setProcessEnvironment(program->processEnvironment());
    second.start(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), {dir + QStringLiteral("/plain.z5p")});
    ASSERT_TRUE(second.waitForFinished(60000));
    p = waitProbe([&](const Probe& q) { return shows(q, images) && q.lists.count(images) && count(q) == QLatin1String("3"); });
    ASSERT_EQ(count(p), QStringLiteral("3")) << "the two plain pictures never joined the image list";
    playRow(p, images, 2);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, QStringLiteral("WBIMGH(0)")); }, 30000);
    EXPECT_TRUE(shows(p, QStringLiteral("WBIMGH(0)"))) << "the first plain picture never showed in the viewer's cell WBIMGH(0)";
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Paused"); }, 30000);
    EXPECT_EQ(status(p), QStringLiteral("Paused")) << "the slide show of the plain pictures never reached its end";
    EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), QStringLiteral("3"));
    EXPECT_TRUE(shows(p, QStringLiteral("WBIMGH(0)"))) << "the last plain picture stays shown";
    EXPECT_EQ(program->state(), QProcess::Running);
}

// Two slide shows in a row, each list opened with Ctrl+O, played to its end
// and followed by the list's menu closed with Escape, the next key pressed
// at once: the program lives and the second list plays.
TEST_F(RealInput, TwoSlideShowsOpenedWithCtrlOAndEndedWithTheListsMenuPlayInTurn)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    answerPrompts = false;
    const QString dir = testenv::freshDir(QStringLiteral("shows"));
    QStringList lists;
    for (int l = 0; l < 2; ++l) {
        QByteArray list = "3\r\n1\r\n0.5\r\n000000\r\n\r\n\r\n\r\n\r\n";
        for (int i = 0; i < 2; ++i) {
            const QString name = QStringLiteral("show%1-%2.png").arg(l).arg(i);
            ASSERT_TRUE(testmedia::writeMarkedPicture(dir + QLatin1Char('/') + name, QColor::fromHsv(l * 90 + i * 45, 200, 220), "PNG"));
            list += (name + QLatin1Char(',') + dir + QLatin1Char('/') + name + QStringLiteral("\r\n")).toUtf8();
        }
        lists << dir + QStringLiteral("/show%1.z5p").arg(l);
        ASSERT_TRUE(testenv::writeFile(lists.last(), list));
    }
    const QString images = QStringLiteral("ListView(3)");
    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    const auto count = [](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")); };
    const auto shows = [](const Probe& q, const QString& control) { return q.visible.count(control) && q.visible.at(control); };

    ASSERT_TRUE(start());
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(testing::Message() << "slide show " << l + 1);
        const QString rowsAfter = QString::number(2 * (l + 1));
        ASSERT_TRUE(opensOpenDialog());
        x->type(lists[l]);
        x->keys({XK_Return});
        Probe p = waitProbe([&](const Probe& q) { return shows(q, images) && q.lists.count(images) && count(q) == rowsAfter; });
        ASSERT_EQ(count(p), rowsAfter) << "the list opened with Ctrl+O never showed its rows in " << images.toStdString();
        playRow(p, images, 2 * l + 1);
        p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, QStringLiteral("WBIMGH(0)")); }, 30000);
        EXPECT_TRUE(shows(p, QStringLiteral("WBIMGH(0)"))) << "no picture showed in the viewer's cell WBIMGH(0)";
        p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Paused"); }, 30000);
        ASSERT_EQ(status(p), QStringLiteral("Paused")) << "the slide show never reached its end";
        EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), rowsAfter) << "it ended on its last picture";

        // The list's menu, closed by Escape.
        ASSERT_TRUE(p.controls.count(QStringLiteral("cmdPLControl(0)"))) << "the list's menu button cmdPLControl(0) is missing";
        x->click(p.centre(QStringLiteral("cmdPLControl(0)")));
        ASSERT_TRUE(opensMenu("the list's menu"));
        x->keys({XK_Escape});
        if (l == 0)
            continue; // the next Ctrl+O follows at once
        EXPECT_TRUE(staysClosed("the list's menu"));
    }
    EXPECT_EQ(program->state(), QProcess::Running) << "the program ended";
    EXPECT_TRUE(probe().shown) << "the program does not answer";
}

// Buttons 2-9 of the lists pane clicked for each of the six lists: each
// release runs its list's command (the file pickers, the folder and entry
// dialogs and the download setup seen through the prompts and windows they
// open), and the program is left as it was.
TEST_F(RealInput, ThePaneButtonsOfEveryListRunTheirCommandsOnRealClicks)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    ASSERT_TRUE(start());
    const QString log = work + QStringLiteral("/prompts.txt");
    const auto prompts = [&] {
        QStringList kinds;
        for (const QString& line : QString::fromUtf8(testenv::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            kinds << line.section(QLatin1Char('\t'), 0, 0);
        return kinds;
    };
    const std::map<int, QString> names = {{1, QStringLiteral("Audio List")}, {2, QStringLiteral("Video List")},
                                          {3, QStringLiteral("Image List")}, {4, QStringLiteral("Web-Snippet List")},
                                          {5, QStringLiteral("Link List")},  {6, QStringLiteral("Download File List")}};
    // The list a user sees: the one on top in the pane.
    const auto shownKind = [](const Probe& q) {
        for (int k = 1; k <= 6; ++k)
            if (q.top.count(QStringLiteral("ListView(%1)").arg(k)))
                return k;
        return 0;
    };
    // What each button shows of its command: a prompt of that kind, a
    // window of its own ("window"), a menu ("menu"), or nothing to see ("").
    const std::map<int, std::vector<QString>> seen = {
        {1, {"", "", "open", "input", "input", "", "window", ""}},
        {2, {"", "", "open", "input", "input", "", "window", ""}},
        {3, {"", "", "", "open", "input", "input", "", "window"}},
        // The snippet captured by button 2 is selected: Delete asks first.
        {4, {"", "open", "input", "", "", "", "message", "menu"}},
        {5, {"", "", "open", "input", "input", "", "", ""}},
        {6, {"", "", "", "input", "", "", "window", ""}},
    };
    std::set<int> visited;
    const QString status = QStringLiteral("WBTextBox(1)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(QStringLiteral("cmdPLControl(1)")) > 0; });
    for (int step = 0; step < 6; ++step) {
        // A page still on its way (the start page, a snippet view a button
        // showed) puts its own text in the status line when it arrives, so
        // the list changes once every page is in.
        p = waitProbe([](const Probe& q) { return q.shown && q.loading.empty(); });
        ASSERT_TRUE(p.loading.empty()) << "a page never finished loading before step " << step;
        const int from = shownKind(p);
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        p = waitProbe([&](const Probe& q) { return shownKind(q) != 0 && shownKind(q) != from; }, 10000);
        const int kind = shownKind(p);
        ASSERT_TRUE(kind != 0 && kind != from) << "step " << step << ": the list on top stayed " << from;
        // The change of list shows the list's name in the status line. The
        // download list's buttons open a second tab, whose status page
        // reloads while its run goes on and writes the line too; with the
        // one tab nothing else does.
        if (p.tabCount() == 1) {
            EXPECT_EQ(p.texts.value(status).trimmed(), names.at(kind)) << "step " << step;
        }
        visited.insert(kind);
        for (int b = 2; b <= 9; ++b) {
            const QString name = QStringLiteral("cmdPLControl(%1)").arg(b);
            const QString want = seen.at(kind)[static_cast<size_t>(b - 2)];
            if (!p.visible.count(name) || !p.visible.at(name)) {
                EXPECT_TRUE(want.isEmpty()) << "kind " << kind << " button " << b << " hidden";
                continue;
            }
            const int before = static_cast<int>(prompts().size());
            x->click(p.centre(name));
            if (want == QLatin1String("window")) {
                EXPECT_TRUE(testenv::XSession::waitUntil([&] { return x->windowsOf(program->processId()).size() >= 2; }, 10000))
                    << "kind " << kind << " button " << b;
                QTest::qWait(500);
                x->keys({XK_Escape});
                EXPECT_TRUE(testenv::XSession::waitUntil([&] { return x->windowsOf(program->processId()).size() == 1; }, 10000));
            } else if (want == QLatin1String("menu")) {
                EXPECT_TRUE(opensMenu("the view-format menu"));
                x->keys({XK_Escape});
                EXPECT_TRUE(staysClosed("the view-format menu"));
            } else {
                QTest::qWait(400);
            }
            const QStringList now = prompts();
            if (want == QLatin1String("open") || want == QLatin1String("input") || want == QLatin1String("message"))
                EXPECT_TRUE(now.size() > before && now.last() == want)
                    << "kind " << kind << " button " << b << ": " << now.mid(before).join(QLatin1Char(',')).toStdString();
            else
                EXPECT_EQ(now.size(), before) << "kind " << kind << " button " << b << ": " << now.mid(before).join(QLatin1Char(',')).toStdString();
            p = probe();
        }
        p = probe();
    }
    EXPECT_EQ(visited.size(), 6u);
    EXPECT_EQ(x->windowsOf(program->processId()).size(), 1u);
}

// The Media menu opened from the media toolbar's menu button by a real
// click, Clear Status picked in its View Download Status submenu and
// answered Yes: every listed download list and an unlisted one of the same
// kind of name lose their files, the value that lists them is emptied, and
// the playlists and other files kept in Data stay.
TEST_F(RealDownloads, ClearStatusFromTheMediaMenuButtonClearsTheListsAndKeepsPlaylists)
{
    setUserSetting(QStringLiteral("DIS_MENUBAR2"), QStringLiteral("True"));
    extraEnv[QStringLiteral("PLATFORM_PROMPT_CODE")] = QStringLiteral("3"); // answered Yes
    const QStringList names = {QStringLiteral("0301 0905AM"), QStringLiteral("0301 0905AM - Music"),
                               QStringLiteral("0101 0101AM - orphan")};
    const QStringList suffixes = {QStringLiteral(".Z5P"), QStringLiteral(".LOG"), QStringLiteral(".HTM"), QStringLiteral("F1.HTM")};
    for (const QString& n : names)
        for (const QString& suffix : suffixes)
            ASSERT_TRUE(testenv::writeFile(data(n + suffix), "x"));
    ASSERT_TRUE(testenv::writeFile(data(QStringLiteral("Music.z5p")), "1\r\n"));
    ASSERT_TRUE(testenv::writeFile(data(QStringLiteral("notes.txt")), "x"));
    setUserSetting(QStringLiteral("Z5_DOWNLOADLIST"), QLatin1Char('|') + names[0] + QLatin1Char('|') + names[1]);
    ASSERT_TRUE(start());

    const QString button = QStringLiteral("cmdMediaControl(0)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(button) && q.visible.at(button); });
    ASSERT_TRUE(p.visible.count(button) && p.visible.at(button)) << "the media toolbar's menu button never showed";
    x->click(p.centre(button));
    ASSERT_TRUE(opensMenu("the Media menu"));
    // Row 21 of the menu is View Download Status (after the three lists'
    // headings, rows and separators); its submenu holds the two listed
    // names, a separator and Clear Status.
    p = probe();
    ASSERT_TRUE(p.items.count({0, 21}));
    x->click(p.items.at({0, 21}).center());
    p = waitProbe([](const Probe& q) { return q.items.count({1, 3}) > 0; }, 10000);
    ASSERT_TRUE(p.items.count({1, 3})) << "the View Download Status submenu never opened";
    keepShot(stableGrab(), QStringLiteral("realdownloads-clearstatus-menu.png"));
    x->click(p.items.at({1, 3}).center());

    EXPECT_TRUE(testenv::waitFor(
        [&] {
            for (const QString& n : names)
                for (const QString& suffix : suffixes)
                    if (QFile::exists(data(n + suffix)))
                        return false;
            return true;
        },
        30000))
        << "the download lists' files stayed";
    EXPECT_TRUE(QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))).contains(QStringLiteral("CLEAR STATUS LIST")));
    EXPECT_EQ(listed(), QString());
    EXPECT_FALSE(QFile::exists(data(names[0] + QStringLiteral(".Z5C1"))));
    EXPECT_EQ(testenv::readFile(data(QStringLiteral("Music.z5p"))), "1\r\n");
    EXPECT_EQ(testenv::readFile(data(QStringLiteral("notes.txt"))), "x");
    EXPECT_TRUE(staysClosed("the Media menu"));
}

TEST_F(RealInput, CtrlOThenATypedPathAndEnterOpensTheFileWithoutAClick)
{
    const QString page = work + QStringLiteral("/typed.html");
    ASSERT_TRUE(testenv::writeFile(page, "<html><head><title>Typed</title></head><body>typed</body></html>"));
    answerPrompts = false;
    ASSERT_TRUE(start());
    // The Open dialog takes the keyboard in its text box.
    const testing::AssertionResult opened = opensOpenDialog();
    keepShot(stableGrab(), QStringLiteral("realinput-open-dialog.png"));
    ASSERT_TRUE(opened);
    x->type(page);
    x->keys({XK_Return});
    const auto address = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(0)")); };
    EXPECT_TRUE(address(waitProbe([&](const Probe& q) { return address(q).endsWith(QLatin1String("typed.html")); }))
                    .endsWith(QLatin1String("typed.html")));
}

// The page's own context menu after the Open dialog: one Escape closes it,
// whatever keys went to the dialog (a Ctrl key there among them) and
// whether it was left by Enter or by Escape.
TEST_F(RealInput, OneEscapeClosesThePagesMenuAfterTheOpenDialogWhateverKeysWentToIt)
{
    testenv::HttpServer server;
    const QByteArray page = "<html><body style='background:#eeeeee'><p>page</p></body></html>";
    server.serve("/page.html", page);
    answerPrompts = false;
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));
    const qint64 pid = program->processId();
    const auto menuShows = [&] { return !x->popupsOf(pid).empty(); };

    const struct {
        const char* what;
        KeySym withCtrl; // a key pressed with Ctrl in the dialog before the address; 0 for none
        KeySym leave;
    } cases[] = {
        {"typed, Enter", 0, XK_Return},
        {"typed, Escape", 0, XK_Escape},
        {"Ctrl+A, typed, Enter", XK_a, XK_Return},
        {"Ctrl+A, typed, Escape", XK_a, XK_Escape},
        {"Ctrl+O again, typed, Escape", XK_o, XK_Escape},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QStringLiteral("/next%1.html").arg(++n);
        server.serve(path, page);
        ASSERT_TRUE(opensOpenDialog());
        if (c.withCtrl)
            x->keys({XK_Control_L, c.withCtrl});
        x->type(server.address(path));
        x->keys({c.leave});
        ASSERT_TRUE(testenv::XSession::waitUntil([&] { return !dialogShows(); }, 10000)) << "the Open dialog stays";
        if (c.leave == XK_Return) {
            // The engine shows no menu while a page is on its way.
            ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor(path) >= 1; }, 30000)) << "Enter opened nothing";
            ASSERT_TRUE(waitProbe([](const Probe& q) { return q.shown && q.loading.empty(); }, 30000).loading.empty());
        }
        const Probe p = probe();
        ASSERT_TRUE(p.controls.count(QStringLiteral("PicHolder(0)"))) << "the page's holder PicHolder(0) is missing";
        x->click(p.centre(QStringLiteral("PicHolder(0)")), 3);
        ASSERT_TRUE(testenv::XSession::waitUntil(menuShows, 10000)) << "a right click on the page showed no menu";
        x->keys({XK_Escape});
        const bool closed = testenv::XSession::waitUntil([&] { return !menuShows(); }, 5000);
        EXPECT_TRUE(closed) << "the page's menu stays open after one Escape";
        if (!closed) {
            x->keys({XK_Escape});
            ASSERT_TRUE(testenv::XSession::waitUntil([&] { return !menuShows(); }, 5000)) << "a second Escape left it open too";
        }
    }
}

namespace {

// The share of pixels of a region that are not black, and whether two
// pictures of it differ.
double lit(const QImage& shot, const QRect& r)
{
    int n = 0, on = 0;
    for (int y = r.top(); y <= r.bottom(); y += 4)
        for (int x = r.left(); x <= r.right(); x += 4) {
            ++n;
            on += qGray(shot.pixel(x, y)) > 40;
        }
    return n ? double(on) / n : 0;
}

// A video list played in the main window as a user plays it: the list
// shows in the side pane, the media row with its full-screen button.
class RealVideo : public RealInput {
protected:
    void SetUp() override
    {
        RealInput::SetUp();
        setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
        setUserSetting(QStringLiteral("DIS_MENUBAR2"), QStringLiteral("True"));
        clips = testenv::freshDir(QStringLiteral("clips"));
    }

    // Moving colour bars in clips, ten pictures a second.
    testing::AssertionResult writeMovingVideo(const QString& name, int seconds)
    {
        if (testmedia::gstEncode(clips + QLatin1Char('/') + name,
                                 QStringLiteral("videotestsrc pattern=smpte horizontal-speed=6 num-buffers=%1 ! "
                                                "video/x-raw,width=320,height=240,framerate=10/1 ! jpegenc ! avimux")
                                     .arg(seconds * 10)))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "gst-launch-1.0 with jpegenc and avimux is needed";
    }

    // Starts the program with a video playlist of the rows (name, path or
    // address); the probe once the list shows them.
    testing::AssertionResult startWithVideoList(const QList<std::pair<QString, QString>>& rows, Probe& p)
    {
        QByteArray list = "2\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
        for (const auto& [name, source] : rows)
            list += (name + QLatin1Char(',') + source + QStringLiteral("\r\n")).toUtf8();
        const QString file = clips + QStringLiteral("/videos.z5p");
        if (!testenv::writeFile(file, list))
            return testing::AssertionFailure() << "the playlist was not written";
        if (const auto started = start({file}); !started)
            return started;
        const QString count = QString::number(rows.size());
        p = waitProbe([&](const Probe& q) { return shows(q, kList) && q.lists.count(kList) && q.texts.value(QStringLiteral("APPLabel(1)")) == count; });
        if (!shows(p, kList) || !p.lists.count(kList))
            return testing::AssertionFailure() << "the video list " << kList.toStdString() << " never showed its rows";
        return testing::AssertionSuccess();
    }

    // Plays the list's first row by a double click.
    void playFirstRow(const Probe& p)
    {
        const Probe::List& l = p.lists.at(kList);
        const QRect r = p.controls.at(kList);
        const QPoint row = p.window.topLeft() + QPoint(r.left() + 30, r.top() + 1 + (1 - l.firstVisible) * l.rowHeight + l.rowHeight / 2);
        x->doubleClick(row);
    }

    static QString status(const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); }
    static bool shows(const Probe& q, const QString& control) { return q.visible.count(control) && q.visible.at(control); }
    // Where the picture shows on the screen: the video window's holder
    // within the video area.
    static QRect picture(const Probe& q)
    {
        if (!q.controls.count(kArea) || !q.controls.count(kHolder))
            return {};
        return q.controls.at(kHolder).translated(q.window.topLeft()).intersected(q.controls.at(kArea).translated(q.window.topLeft()));
    }
    // The picture is lit and changes from one look to the next.
    bool moving(const QRect& video)
    {
        return !video.isEmpty() && testenv::waitFor(
                                       [&] {
                                           const QImage before = x->grab();
                                           QTest::qWait(500);
                                           const QImage after = x->grab();
                                           return lit(after, video) > 0.5 && before.copy(video) != after.copy(video);
                                       },
                                       15000);
    }

    QString clips;
    inline static const QString kList = QStringLiteral("ListView(2)");
    inline static const QString kArea = QStringLiteral("PicHolder(2)");
    inline static const QString kHolder = QStringLiteral("PicHolder(3)");
};

} // namespace

// A video played and stopped with Escape, then the image list played in
// the same tab, then a video double-clicked again: the video comes in
// front of the viewer (its pixels show and move in the tab's place) and the
// slide show stops stepping; the arrow keys steer the video (Left pauses,
// Right plays, Down and Up change the item) with the focus in the list or
// on the video.
TEST_F(RealInput, AVideoPlayedAgainAfterEscapeComesInFrontOfTheViewerAndTheArrowsSteerIt)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("DIS_MENUBAR2"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    const QString dir = testenv::freshDir(QStringLiteral("clips"));
    // Moving colour bars, twenty seconds.
    for (const QString& name : {QStringLiteral("one.avi"), QStringLiteral("two.avi")})
        ASSERT_TRUE(testmedia::gstEncode(dir + QLatin1Char('/') + name,
                                         QStringLiteral("videotestsrc pattern=smpte horizontal-speed=6 num-buffers=200 ! "
                                                        "video/x-raw,width=320,height=240,framerate=10/1 ! jpegenc ! avimux")))
            << "gst-launch-1.0 with jpegenc and avimux is needed";
    QByteArray videos = "2\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (const QString& name : {QStringLiteral("one.avi"), QStringLiteral("two.avi")})
        videos += (name + QLatin1Char(',') + dir + QLatin1Char('/') + name + QStringLiteral("\r\n")).toUtf8();
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/videos.z5p"), videos));
    // Sixty pictures a second apart: the slide show steps for a minute.
    QByteArray images = "3\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(testmedia::writeMarkedPicture(dir + QStringLiteral("/p%1.png").arg(i), QColor::fromHsv(i * 100, 200, 220), "PNG"));
    for (int i = 0; i < 60; ++i)
        images += QStringLiteral("p%1.png,%2/p%3.png\r\n").arg(i).arg(dir).arg(i % 3).toUtf8();
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/images.z5p"), images));

    // The image list from the command line, the video list handed over by
    // a second start, as opening the two files does.
    ASSERT_TRUE(start({dir + QStringLiteral("/images.z5p")}));
    QProcess second;
    second.setProcessEnvironment(program->processEnvironment());
    second.start(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), {dir + QStringLiteral("/videos.z5p")});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QString videoList = QStringLiteral("ListView(2)");
    const QString imageList = QStringLiteral("ListView(3)");
    const auto shows = [](const Probe& q, const QString& control) { return q.visible.count(control) && q.visible.at(control); };
    Probe p = waitProbe([&](const Probe& q) { return shows(q, videoList) && q.texts.value(QStringLiteral("APPLabel(1)")) == QLatin1String("2"); });
    ASSERT_TRUE(shows(p, videoList)) << "the video list ListView(2) shows with its two items";

    const auto status = [](const Probe& q) { return q.texts.value(QStringLiteral("WBTextBox(1)")); };
    const auto rowCentre = [&](const Probe& q, const QString& list, int row) {
        const Probe::List& l = q.lists.at(list);
        const QRect r = q.controls.at(list);
        return q.window.topLeft() + QPoint(r.left() + 30, r.top() + 1 + (row - l.firstVisible) * l.rowHeight + l.rowHeight / 2);
    };
    // The kind button (cmdPLControl(1)) steps to the next list until the
    // list of count items is on show.
    const auto stepTo = [&](const QString& list, const char* count) {
        for (int i = 0; i < 6; ++i) {
            p = probe();
            if (p.texts.value(QStringLiteral("APPLabel(1)")) == QLatin1String(count) && p.lists.count(list))
                return true;
            if (!p.controls.count(QStringLiteral("cmdPLControl(1)")))
                return false;
            x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
            QTest::qWait(400);
        }
        p = probe();
        return p.texts.value(QStringLiteral("APPLabel(1)")) == QLatin1String(count) && p.lists.count(list);
    };
    const QString area = QStringLiteral("PicHolder(2)");
    const QString holder = QStringLiteral("PicHolder(3)");

    // A video plays in the tab; Escape stops it.
    x->doubleClick(rowCentre(p, videoList, 1));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, area); }, 30000);
    ASSERT_TRUE(shows(p, area)) << "the video area PicHolder(2) shows the first video";
    x->keys({XK_Escape}, 60);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Stopped"); }, 10000);
    ASSERT_EQ(status(p), QStringLiteral("Stopped"));

    // The image list plays in the same tab.
    ASSERT_TRUE(stepTo(imageList, "60")) << "the image list ListView(3) never showed";
    x->doubleClick(rowCentre(p, imageList, 1));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, QStringLiteral("WBIMGH(0)")); }, 30000);
    ASSERT_TRUE(shows(p, QStringLiteral("WBIMGH(0)"))) << "the image viewer's cell WBIMGH(0) shows";

    // A video again: it shows in front, its pixels lit and moving.
    ASSERT_TRUE(stepTo(videoList, "2"));
    x->doubleClick(rowCentre(p, videoList, 1));
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, area); }, 30000);
    ASSERT_TRUE(shows(p, area)) << "the video area PicHolder(2) shows the second play";
    ASSERT_TRUE(p.controls.count(holder));
    const QRect video = p.controls.at(holder).translated(p.window.topLeft()).intersected(
        p.controls.at(area).translated(p.window.topLeft()));
    ASSERT_FALSE(video.isEmpty());
    QImage before, after;
    const bool moving = testenv::waitFor(
        [&] {
            before = x->grab();
            QTest::qWait(500);
            after = x->grab();
            return lit(after, video) > 0.5 && before.copy(video) != after.copy(video);
        },
        15000);
    keepShot(after, QStringLiteral("realinput-video-after-escape.png"));
    EXPECT_TRUE(moving) << "the video shows in the tab: lit " << lit(after, video);

    // The arrows steer the video, the focus in the list.
    const QString knob = QStringLiteral("cmdMediaControl(15)");
    x->keys({XK_Left}, 150);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Paused"); }, 10000);
    EXPECT_EQ(status(p), QStringLiteral("Paused")) << "Left pauses";
    const double pausedAt = p.twips.at(knob).left();
    const QImage still = x->grab().copy(video);
    QTest::qWait(2500);
    p = probe();
    EXPECT_EQ(p.twips.at(knob).left(), pausedAt) << "the position stays while paused";
    EXPECT_EQ(x->grab().copy(video), still) << "the picture stays while paused";
    // The focus on the video.
    x->click(video.center());
    QTest::qWait(300);
    x->keys({XK_Right}, 150);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing"); }, 10000);
    EXPECT_EQ(status(p), QStringLiteral("Playing")) << "Right plays";
    x->keys({XK_Down}, 40);
    p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(0)")) == QLatin1String("2"); }, 10000);
    EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), QStringLiteral("2")) << "Down plays the next item";
    x->keys({XK_Up}, 150);
    p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(0)")) == QLatin1String("1"); }, 10000);
    EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), QStringLiteral("1")) << "Up plays the previous item";

    // The slide show stopped stepping when the video came in front.
    ASSERT_TRUE(stepTo(imageList, "60"));
    const QString at = p.texts.value(QStringLiteral("APPLabel(0)"));
    QTest::qWait(3000);
    p = probe();
    EXPECT_EQ(p.texts.value(QStringLiteral("APPLabel(0)")), at) << "the slide show does not step on";
}

// A video playing in its tab: an Escape that closes the File menu opened
// over it, the Open dialog or the address drop-down leaves it playing; an
// Escape to the window stops it. In full screen a click on the video shows the toolbar row and
// a second click hides it, as clicks on a page do.
TEST_F(RealVideo, AnEscapeTakenByAMenuADialogOrADropDownLeavesItPlayingAndClicksOnItInFullScreenShowAndHideTheToolbarRow)
{
    answerPrompts = false; // the Open dialog shows
    // Typed addresses: the address drop-down has rows.
    const QString typedKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\TypedURLs");
    reg::writeValue(reg::Hive::CurrentUser, typedKey, QStringLiteral("url1"), reg::Value::string(QStringLiteral("http://127.0.0.1:9/a.html")));
    ASSERT_TRUE(writeMovingVideo(QStringLiteral("long.avi"), 60));
    Probe p;
    ASSERT_TRUE(startWithVideoList({{QStringLiteral("long.avi"), clips + QStringLiteral("/long.avi")}}, p));
    playFirstRow(p);
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Playing") && shows(q, kArea); }, 30000);
    ASSERT_TRUE(shows(p, kArea)) << "the video area " << kArea.toStdString() << " shows";
    QRect video = picture(p);
    ASSERT_TRUE(moving(video)) << "the video plays in the tab";

    const auto stillPlays = [&](const char* after) {
        p = probe();
        EXPECT_EQ(status(p), QStringLiteral("Playing")) << after;
        EXPECT_TRUE(shows(p, kArea)) << after << ": the video area shows";
        EXPECT_TRUE(moving(picture(p))) << after << ": the picture moves";
    };
    x->keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(opensMenu("Alt+F"));
    x->keys({XK_Escape});
    ASSERT_TRUE(staysClosed("the File menu after Escape"));
    stillPlays("an Escape that closed the File menu");

    ASSERT_TRUE(opensOpenDialog());
    x->keys({XK_Escape});
    ASSERT_TRUE(testenv::XSession::waitUntil([&] { return !dialogShows(); }, 10000)) << "Escape closed the Open dialog";
    QTest::qWait(500);
    stillPlays("an Escape that closed the Open dialog");

    // The address drop-down, by its arrow.
    const QString dropDown = QStringLiteral("ListView(0)");
    x->click(p.centre(QStringLiteral("ImageBox(3)")));
    p = waitProbe([&](const Probe& q) { return shows(q, dropDown); }, 10000);
    ASSERT_TRUE(shows(p, dropDown)) << "the address drop-down " << dropDown.toStdString() << " shows";
    x->keys({XK_Escape});
    p = waitProbe([&](const Probe& q) { return !shows(q, dropDown); }, 10000);
    ASSERT_FALSE(shows(p, dropDown)) << "Escape closed the address drop-down";
    QTest::qWait(500);
    stillPlays("an Escape that closed the address drop-down");

    // Full screen, by the media row's button.
    const QString body = QStringLiteral("PicHolder(0)");
    x->click(p.centre(QStringLiteral("cmdMediaControl(8)")));
    p = waitProbe([&](const Probe& q) { return q.twips.count(body) && q.twips.at(body).left() < 0 && shows(q, kArea); }, 10000);
    ASSERT_LT(p.twips.at(body).left(), 0) << "the page holder fills the screen";
    ASSERT_TRUE(shows(p, kArea)) << "the video shows in full screen";
    const double fullHeight = p.twips.at(body).height();
    video = picture(p);
    ASSERT_FALSE(video.isEmpty());
    x->click(video.center());
    p = waitProbe([&](const Probe& q) { return q.twips.at(body).height() < fullHeight; }, 10000);
    EXPECT_LT(p.twips.at(body).height(), fullHeight) << "a click on the video shows the toolbar row";
    keepShot(x->grab(), QStringLiteral("realinput-fullscreen-video-toolbar.png"));
    QTest::qWait(400);
    x->click(picture(p).center());
    p = waitProbe([&](const Probe& q) { return q.twips.at(body).height() == fullHeight; }, 10000);
    EXPECT_EQ(p.twips.at(body).height(), fullHeight) << "a second click hides it";
    EXPECT_TRUE(moving(picture(p))) << "the video plays on";

    // An Escape to the window stops everything, as before.
    x->keys({XK_Escape});
    p = waitProbe([&](const Probe& q) { return status(q) == QLatin1String("Stopped"); }, 10000);
    EXPECT_EQ(status(p), QStringLiteral("Stopped"));
}

// Net videos that open and then fail as they play, one whose server stalls
// after 64 KiB and one whose server closes after a third of it (and answers
// nothing when asked for the rest): each is named in the status line as the
// list passes over it, as an item that cannot be opened is.
TEST_F(RealVideo, NetVideosThatStallOrAreCutOffAsTheyPlayAreNamedInTheStatusLine)
{
    ASSERT_TRUE(writeMovingVideo(QStringLiteral("served.avi"), 20));
    ASSERT_TRUE(writeMovingVideo(QStringLiteral("good.avi"), 8));
    const QByteArray bytes = testenv::readFile(clips + QStringLiteral("/served.avi"));
    ASSERT_GT(bytes.size(), 3 * 65536);
    ScriptedServer server([&](int, const QByteArray& request) { return failingFileAnswer(request, bytes, "video/x-msvideo", 65536); });
    const QString good = clips + QStringLiteral("/good.avi");
    Probe p;
    ASSERT_TRUE(startWithVideoList({{QStringLiteral("stalls.avi"), server.url(QStringLiteral("/stalls.avi"))},
                                    {QStringLiteral("good.avi"), good},
                                    {QStringLiteral("cut.avi"), server.url(QStringLiteral("/cut.avi"))},
                                    {QStringLiteral("good again.avi"), good}},
                                   p));
    playFirstRow(p);
    const QString named = QStringLiteral("This item could not be opened: ");
    QStringList seen;
    testenv::waitFor(
        [&] {
            const QString now = status(probe());
            if (now.startsWith(named) && !seen.contains(now))
                seen << now;
            return seen.size() >= 2;
        },
        120000);
    EXPECT_EQ(seen.join(QStringLiteral(" | ")).toStdString(),
              QString(named + QStringLiteral("stalls.avi | ") + named + QStringLiteral("cut.avi")).toStdString());
}

// The slide show's delay box right of the full-screen button: it reads
// "2.0" for a list whose delay is 2, drawn where it lies, and the number
// rises while the pointer holds the box's right button down.
TEST_F(RealInput, TheDelayBoxShowsTheListsDelayAndFollowsTheHeldButton)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    setUserSetting(QStringLiteral("DIS_MENUBAR2"), QStringLiteral("True"));
    const QString dir = testenv::freshDir(QStringLiteral("pictures"));
    QByteArray images = "3\r\n1\r\n2\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("p%1.png").arg(i);
        ASSERT_TRUE(testmedia::writeMarkedPicture(dir + QLatin1Char('/') + name, QColor::fromHsv(i * 100, 200, 220), "PNG"));
        images += (name + QLatin1Char(',') + dir + QLatin1Char('/') + name + QStringLiteral("\r\n")).toUtf8();
    }
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/images.z5p"), images));
    ASSERT_TRUE(start({dir + QStringLiteral("/images.z5p")}));
    const QString label = QStringLiteral("APPLabel(2)");
    const auto delay = [&](const Probe& q) { return q.texts.value(label); };
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(label) && q.visible.at(label) && delay(q) == QLatin1String("2.0"); });
    ASSERT_TRUE(p.visible.count(label) && p.visible.at(label)) << "the delay label APPLabel(2) shows";
    EXPECT_EQ(delay(p), QStringLiteral("2.0"));
    const QRect box = p.controls.at(label).translated(p.window.topLeft());
    ASSERT_GT(box.height(), 0) << "the delay label has a height";
    ASSERT_GT(box.width(), 0);
    // The number is drawn, light on the dark box, between its two buttons.
    const QString less = QStringLiteral("cmdMediaControl(12)");
    const QString more = QStringLiteral("cmdMediaControl(13)");
    ASSERT_TRUE(p.controls.count(less) && p.controls.count(more)) << "the delay buttons cmdMediaControl(12) and (13)";
    const QRect middle(QPoint(p.controls.at(less).translated(p.window.topLeft()).right() + 1, box.top()),
                       QPoint(p.controls.at(more).translated(p.window.topLeft()).left() - 1, box.bottom()));
    ASSERT_FALSE(middle.isEmpty());
    const auto brightest = [](const QImage& shot, const QRect& r) {
        int most = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x0 = r.left(); x0 <= r.right(); ++x0)
                most = std::max(most, qGray(shot.pixel(x0, y)));
        return most;
    };
    const QImage first = stableGrab();
    keepShot(first.copy(box.adjusted(-8, -16, 8, 8)).scaled(box.width() * 8 + 128, box.height() * 8 + 192),
             QStringLiteral("realinput-delay-box.png"));
    EXPECT_GT(brightest(first, middle), 150) << "the delay's number is drawn";

    // The right button held: the number rises while it is held and stays
    // where the release left it.
    x->moveTo(p.centre(more));
    testenv::XSession::pause(100);
    x->buttonDown();
    const Probe held = waitProbe([&](const Probe& q) { return delay(q).toDouble() >= 3.0; }, 10000);
    const QImage during = x->grab();
    x->buttonUp();
    EXPECT_GE(delay(held).toDouble(), 3.0) << "the number rises while the button is held";
    EXPECT_NE(during.copy(middle), first.copy(middle)) << "the drawn number follows";
    QTest::qWait(300);
    p = probe();
    const QString released = delay(p);
    QTest::qWait(500);
    EXPECT_EQ(delay(probe()), released) << "the release ends the rise";
    EXPECT_GT(released.toDouble(), 2.0);
}

TEST_F(RealInput, ARightClickOnARowOpensAMenuThatStaysAndKeepsTheSelection)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    const QString dir = testenv::freshDir(QStringLiteral("five"));
    QByteArray list = "1\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
    for (int i = 1; i <= 5; ++i)
        list += QStringLiteral("clip%1.wav,%2/clip%1.wav\r\n").arg(i).arg(dir).toUtf8();
    ASSERT_TRUE(testenv::writeFile(dir + QStringLiteral("/five.z5p"), list));
    ASSERT_TRUE(start({dir + QStringLiteral("/five.z5p")}));
    const QString audio = QStringLiteral("ListView(1)");
    Probe p = waitProbe([&](const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")) == QLatin1String("5") && q.lists.count(audio); });
    ASSERT_TRUE(p.lists.count(audio)) << "the audio list ListView(1) never showed its 5 rows";
    const Probe::List& l = p.lists.at(audio);
    const QRect r = p.controls.at(audio);
    const QPoint row1 = p.window.topLeft() + QPoint(r.left() + 30, r.top() + 1 + (1 - l.firstVisible) * l.rowHeight + l.rowHeight / 2);

    x->moveTo(row1);
    QTest::qWait(100);
    x->click(row1);
    p = waitProbe([&](const Probe& q) { return q.lists.count(audio) && q.lists.at(audio).selected == QLatin1String("1"); }, 10000);
    ASSERT_EQ(p.lists.at(audio).selected, QStringLiteral("1"));

    // An ordinary right click: press and release where the menu opens.
    x->click(row1, 3);
    ASSERT_TRUE(opensMenu("the list's right-button menu"));
    QTest::qWait(800);
    p = probe();
    EXPECT_TRUE(p.tracking && !p.popups.empty()) << "the menu did not stay open";
    EXPECT_EQ(p.lists.at(audio).selected, QStringLiteral("1")) << "the release chose an item";
    keepShot(stableGrab(), QStringLiteral("realinput-list-rightclick.png"));
    x->keys({XK_Escape});
    EXPECT_TRUE(staysClosed("the list's right-button menu"));
    EXPECT_EQ(probe().lists.at(audio).selected, QStringLiteral("1"));
}

namespace {

// The popup menus of the window, the ways a user closes one, and the key
// commands that open a dialog next.
enum class MenuKind { ListsPane, File, ListRow, TabList };
enum class Closing { Escape, ClickElsewhere, ItemChosen };
enum class KeyCommand { OpenAList, OpenCancelled, SaveCancelled };

const char* nameOf(MenuKind m)
{
    switch (m) {
    case MenuKind::ListsPane: return "the lists pane's menu";
    case MenuKind::File: return "the File menu";
    case MenuKind::ListRow: return "a list row's right-click menu";
    case MenuKind::TabList: return "the tab list menu";
    }
    return "";
}

const char* nameOf(Closing c)
{
    switch (c) {
    case Closing::Escape: return "closed by Escape";
    case Closing::ClickElsewhere: return "closed by a click elsewhere";
    case Closing::ItemChosen: return "closed by an item chosen";
    }
    return "";
}

const char* nameOf(KeyCommand k)
{
    switch (k) {
    case KeyCommand::OpenAList: return "then Ctrl+O answered with a playlist and Enter";
    case KeyCommand::OpenCancelled: return "then Ctrl+O cancelled with Escape";
    case KeyCommand::SaveCancelled: return "then Ctrl+S cancelled with Escape";
    }
    return "";
}

void PrintTo(MenuKind m, std::ostream* out)
{
    *out << nameOf(m);
}

// A popup menu closed, then a key that opens a dialog: the program lives,
// answers, and the list asked for is loaded. The lists pane shows the audio
// list, itself opened with Ctrl+O, beside a page.
class RealInputMenuThenKey : public RealInput, public testing::WithParamInterface<MenuKind> {
protected:
    void SetUp() override
    {
        RealInput::SetUp();
        setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
        answerPrompts = false;
        lists = testenv::freshDir(QStringLiteral("lists"));
        server.serve("/page.html", "<html><head><title>Page</title></head><body><p>page</p></body></html>");
    }

    // A playlist of two audio rows of its own.
    QString writeList()
    {
        const QString path = lists + QStringLiteral("/list%1.z5p").arg(++written);
        QByteArray list = "1\r\n1\r\n1\r\n000000\r\n\r\n\r\n\r\n\r\n";
        for (int i = 1; i <= 2; ++i)
            list += QStringLiteral("clip%1-%2.wav,%3/clip%1-%2.wav\r\n").arg(written).arg(i).arg(lists).toUtf8();
        return testenv::writeFile(path, list) ? path : QString();
    }

    static int rows(const Probe& q) { return q.texts.value(QStringLiteral("APPLabel(1)")).toInt(); }

    // The program on the page, the first list opened with Ctrl+O.
    testing::AssertionResult startWithAList()
    {
        if (auto started = start({server.address("/page.html")}); !started)
            return started;
        if (!testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000))
            return testing::AssertionFailure() << "the page was never asked for";
        return openList();
    }

    // Ctrl+O, a playlist's path typed and Enter: its two rows join the list.
    testing::AssertionResult openList()
    {
        const int before = rows(probe());
        if (auto dialog = opensOpenDialog(); !dialog)
            return dialog;
        x->type(writeList());
        x->keys({XK_Return});
        const Probe p = waitProbe([&](const Probe& q) { return rows(q) == before + 2 && q.lists.count(kAudio); });
        if (rows(p) != before + 2)
            return testing::AssertionFailure() << "the list opened with Ctrl+O was not loaded: "
                                               << rows(p) << " rows, " << before + 2 << " expected";
        return testing::AssertionSuccess();
    }

    // A key that shows a dialog, then Escape: the dialog goes.
    testing::AssertionResult cancelledDialog(KeySym key)
    {
        for (int i = 0; i < 10 && !dialogShows() && program->state() == QProcess::Running; ++i) {
            x->keys({XK_Control_L, key});
            testenv::XSession::waitUntil([&] { return dialogShows(); }, 2000);
        }
        if (!dialogShows())
            return testing::AssertionFailure() << "the key showed no dialog";
        QTest::qWait(500);
        x->keys({XK_Escape});
        if (!testenv::XSession::waitUntil([&] { return !dialogShows(); }, 10000))
            return testing::AssertionFailure() << "Escape left the dialog open";
        return testing::AssertionSuccess();
    }

    testing::AssertionResult openMenu(MenuKind menu)
    {
        const Probe p = probe();
        const auto centreOf = [&](const QString& control) -> std::optional<QPoint> {
            if (!p.controls.count(control) || !p.visible.count(control) || !p.visible.at(control))
                return std::nullopt;
            return p.centre(control);
        };
        switch (menu) {
        case MenuKind::ListsPane:
        case MenuKind::File:
        case MenuKind::TabList: {
            const QString control = menu == MenuKind::ListsPane ? QStringLiteral("cmdPLControl(0)")
                                    : menu == MenuKind::File    ? QStringLiteral("cmdMenu(0)")
                                                                : QStringLiteral("cmdWBControl(8)");
            const std::optional<QPoint> at = centreOf(control);
            if (!at)
                return testing::AssertionFailure() << "the button " << control.toStdString() << " does not show";
            x->click(*at);
            break;
        }
        case MenuKind::ListRow: {
            if (!p.lists.count(kAudio) || !centreOf(kAudio))
                return testing::AssertionFailure() << "the audio list " << kAudio.toStdString() << " does not show";
            const QPoint row = rowCentre(p, kAudio, 1);
            x->moveTo(row);
            QTest::qWait(100);
            x->click(row, 3);
            break;
        }
        }
        return opensMenu(nameOf(menu));
    }

    testing::AssertionResult closeMenu(MenuKind menu, Closing closing)
    {
        switch (closing) {
        case Closing::Escape: x->keys({XK_Escape}); break;
        case Closing::ClickElsewhere: {
            // The status line: a click there starts nothing.
            const Probe p = probe();
            const QString status = QStringLiteral("WBTextBox(1)");
            if (!p.controls.count(status))
                return testing::AssertionFailure() << "no status line " << status.toStdString();
            x->click(p.centre(status));
            break;
        }
        case Closing::ItemChosen: {
            // An item that changes nothing the rows depend on: the shown
            // list's own kind, the File menu's Work Offline, Select All, the
            // first tab.
            Probe p = probe();
            if (p.items.empty())
                return testing::AssertionFailure() << "the menu has no items";
            if (menu == MenuKind::File) {
                // New 0, Open 2, Save Page As 8, Properties 16, Work Offline 17, Close 21.
                if (p.items.size() != 22 || !p.items.count({0, 17}))
                    return testing::AssertionFailure() << "the File menu holds " << p.items.size() << " items, not 22";
                x->click(p.items.at({0, 17}).center());
            } else if (menu == MenuKind::ListsPane) {
                x->click(p.items.begin()->second.center());
                p = waitProbe([](const Probe& q) { return q.popups.size() == 2 && q.items.count({1, 0}); }, 10000);
                if (!p.items.count({1, 0}))
                    return testing::AssertionFailure() << "the lists' kinds never opened";
                QTest::qWait(300);
                x->click(p.items.at({1, 0}).center());
            } else {
                x->click(p.items.begin()->second.center());
            }
            break;
        }
        }
        // The key follows at once, as a user's hand does.
        testenv::XSession::pause(30);
        return testing::AssertionSuccess();
    }

    testing::AssertionResult run(KeyCommand command)
    {
        switch (command) {
        case KeyCommand::OpenAList: return openList();
        case KeyCommand::OpenCancelled: return cancelledDialog(XK_o);
        case KeyCommand::SaveCancelled: return cancelledDialog(XK_s);
        }
        return testing::AssertionFailure();
    }

    // The program runs and answers its probe.
    testing::AssertionResult lives()
    {
        QTest::qWait(300);
        if (program->state() != QProcess::Running)
            return testing::AssertionFailure() << "the program ended (exit status " << program->exitCode() << ")";
        if (!probe().shown)
            return testing::AssertionFailure() << "the program does not answer";
        return testing::AssertionSuccess();
    }

    testenv::HttpServer server;
    QString lists;
    int written = 0;
    inline static const QString kAudio = QStringLiteral("ListView(1)");
};

} // namespace

// Every way of closing the menu, then each key command: a program that
// ended is started again for the rows that follow, so that each failing
// row is named.
TEST_P(RealInputMenuThenKey, AKeyCommandsDialogAfterTheMenuClosedLeavesTheProgramRunningAndDoesItsWork)
{
    const MenuKind menu = GetParam();
    ASSERT_TRUE(startWithAList());
    std::vector<std::string> failed;
    for (const Closing closing : {Closing::Escape, Closing::ClickElsewhere, Closing::ItemChosen}) {
        for (const KeyCommand command : {KeyCommand::OpenAList, KeyCommand::OpenCancelled, KeyCommand::SaveCancelled}) {
            const std::string row = std::string(nameOf(menu)) + ", " + nameOf(closing) + ", " + nameOf(command);
            SCOPED_TRACE(row);
            if (program->state() != QProcess::Running) {
                ASSERT_TRUE(startWithAList());
            }
            testing::AssertionResult done = openMenu(menu);
            if (done)
                done = closeMenu(menu, closing);
            if (done)
                done = run(command);
            if (done)
                done = staysClosed(nameOf(closing));
            const testing::AssertionResult alive = lives();
            if (!done || !alive) {
                failed.push_back(row);
                EXPECT_TRUE(alive);
                EXPECT_TRUE(done);
            }
        }
    }
    EXPECT_TRUE(failed.empty()) << "rows that failed:\n" << testing::PrintToString(failed);
}

namespace {

std::string menuTestName(const testing::TestParamInfo<MenuKind>& menu)
{
    static const char* const kinds[] = {"ListsPane", "File", "ListRow", "TabList"};
    return kinds[static_cast<int>(menu.param)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Menus, RealInputMenuThenKey,
                         testing::Values(MenuKind::ListsPane, MenuKind::File, MenuKind::ListRow, MenuKind::TabList),
                         menuTestName);
TEST_F(RealInput, TheButtonsOfASnippetPageWithFramesWorkAndAFramesCommandIsRefused)
{
    testenv::HttpServer server;
    const QString path = work + QStringLiteral("/framed.z5s");
    const QString close = QStringLiteral("EVENT:Z5_VIEWSP_CLOSE-") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    // The web frame fills itself with a link to the top and tries its own
    // script on a click as well.
    server.serve("/frame.html", ("<html><body style='margin:0'><a target='_top' href='" + close
                                 + "' style='display:block;width:100%;height:100%'>frame</a><script>"
                                   "document.addEventListener('click',function(){top.location.href='"
                                 + close + "';});</script></body></html>").toUtf8());
    ASSERT_TRUE(testenv::writeFile(path, ("framed\r\nwith frames\r\nhttp://s/\r\nDec 08, 2026 01:18 AM\r\n"
                                          "<HTML><BODY><iframe style='width:400px;height:200px;border:0' src='"
                                          + server.address("/frame.html")
                                          + "'></iframe><iframe src='data:text/html,<p>data</p>'></iframe>"
                                            "<iframe srcdoc='<p>srcdoc</p>'></iframe></BODY></HTML>\r\n").toUtf8()));
    ASSERT_TRUE(start({path}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/frame.html") == 1; }, 20000)) << "the web frame never loaded";
    QTest::qWait(1000);
    Probe p = probe();
    ASSERT_TRUE(p.controls.count(QStringLiteral("PicHolder(0)"))) << "no page holder PicHolder(0)";
    // The page's own buttons sit in the right column of its header rows
    // (25 pixels high, 1 apart): Close, Save As, Edit.
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    const auto button = [&](int row) { return QPoint(page.right() - 14, page.top() + 12 + 25 * row); };
    keepShot(stableGrab(), QStringLiteral("realinput-snippet-frames.png"));
    const QString log = work + QStringLiteral("/prompts.txt");

    // A click in the web frame: its command is refused, the page stays.
    x->click(QPoint(page.left() + 200, page.top() + 4 * 26 + 100));
    QTest::qWait(1500);
    EXPECT_EQ(server.requestsFor("/frame.html"), 1) << "the frame navigated";
    EXPECT_FALSE(QString::fromUtf8(testenv::readFile(log)).contains(QStringLiteral("Edit Web Snippet")));

    // Edit asks for the input dialog (the prompt log answers it).
    x->click(button(2));
    EXPECT_TRUE(testenv::waitFor([&] { return QString::fromUtf8(testenv::readFile(log)).contains(QStringLiteral("input\tEdit Web Snippet")); }, 10000))
        << "Edit opened no dialog";

    // Close: the only tab closes and its page with the header goes.
    const QRect header(page.topLeft(), QSize(page.width(), 100));
    const QImage shown = x->grab().copy(header);
    x->click(button(0));
    EXPECT_TRUE(testenv::waitFor([&] { return x->grab().copy(header) != shown; }, 10000)) << "Close left the snippet page";
    keepShot(stableGrab(), QStringLiteral("realinput-snippet-closed.png"));
}

TEST_F(RealInput, NewWindowChosenFromAMenuOpenedWithAltLeavesNoMenuOpen)
{
    // The program folder holds the program that New Window starts.
    const QString exe = prog + QStringLiteral("/Z5.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), exe));
    testenv::HttpServer server;
    ASSERT_TRUE(chooseNewWindowOverAPage(server));
    const qint64 first = program->processId();

    // The new window comes up in a process of its own.
    qint64 second = 0;
    const bool started = testenv::waitFor(
        [&] {
            for (const auto& [pid, args] : runsOf(exe))
                if (x->mainWindowOf(pid))
                    second = pid;
            return second != 0;
        },
        60000);
    struct Ender {
        qint64& pid;
        ~Ender()
        {
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    } ender{second};
    ASSERT_TRUE(started) << "no new window came up";
    // Both programs answer the probe now: the X server alone tells.
    for (int i = 0; i < 15; ++i) {
        if (!x->popupsOf(first).empty()) {
            ADD_FAILURE() << "a menu is still open in the first window, " << i * 150 << " ms after the new one showed";
            break;
        }
        QTest::qWait(150);
    }
    keepShot(x->grab(), QStringLiteral("realinput-alt-new-window.png"));
}

TEST_F(RealInput, AShortcutHandedToTheRunningWindowOpensItsAddress)
{
    testenv::HttpServer server;
    server.serve("/named.html", "<html><head><title>named</title></head><body>named</body></html>");
    server.serve("/relative.html", "<html><head><title>relative</title></head><body>relative</body></html>");
    setUserSetting(QStringLiteral("RUNONEINSTANCEONLY"), QStringLiteral("1"));
    ASSERT_TRUE(start());
    const QString folder = testenv::freshDir(QStringLiteral("shortcuts"));
    ASSERT_TRUE(testenv::writeFile(folder + QStringLiteral("/a link.url"),
                                   "[InternetShortcut]\r\nURL=" + server.address("/named.html").toUtf8() + "\r\n"));
    ASSERT_TRUE(testenv::writeFile(folder + QStringLiteral("/here.url"),
                                   "[InternetShortcut]\r\nURL=" + server.address("/relative.html").toUtf8() + "\r\n"));
    // By its full path, and named from the later start's own folder.
    const struct {
        QString argument;
        const char* path;
    } cases[] = {{folder + QStringLiteral("/a link.url"), "/named.html"}, {QStringLiteral("here.url"), "/relative.html"}};
    for (const auto& c : cases) {
        QProcess later;
        later.setProcessEnvironment(program->processEnvironment());
        later.setWorkingDirectory(folder);
        later.start(QStringLiteral(Z5_STAGE_DIR "/Z5.exe"), {c.argument});
        ASSERT_TRUE(later.waitForFinished(60000)) << c.path;
        EXPECT_EQ(later.exitCode(), 0) << c.path;
        EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor(QString::fromLatin1(c.path)) == 1; }, 30000))
            << c.path << " never asked for: " << server.log().join(QStringLiteral(", ")).toStdString();
    }
    EXPECT_EQ(program->state(), QProcess::Running);
}

namespace {

// The suite's drag source, a second program on the same X server: it
// drags the data of its arguments when pressed and tells how the drag
// ended ("dropped copy", "dropped none").
class DragSource {
public:
    DragSource(testenv::XSession& x, const QStringList& data) : x_(x)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(Z5_DRAG_SOURCE), data + QStringList{QStringLiteral("--at"), QStringLiteral("950,300")});
    }
    ~DragSource()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    // Its window on the screen, once it shows right of the program's
    // window (which ends at x = 900), where it was asked to show.
    std::optional<QRect> window()
    {
        std::optional<QRect> shown;
        bool moved = false;
        testenv::XSession::waitUntil(
            [&] {
                process_.waitForReadyRead(50);
                output_ += process_.readAllStandardOutput();
                for (const auto& w : x_.windowsOf(process_.processId()))
                    if (w.viewable && !w.overrideRedirect)
                        shown = w.rect;
                // A window manager may place it elsewhere: asked once more.
                if (shown && shown->left() < 900 && !moved) {
                    x_.moveResize(process_.processId(), QRect(950, 300, 200, 150));
                    moved = true;
                }
                return output_.contains("ready") && shown && shown->left() >= 900;
            },
            30000);
        return shown && shown->left() >= 900 ? shown : std::nullopt;
    }
    // Drags from the source's window to `to` with the real pointer, in
    // small steps and with time between them, as a hand drags; how the
    // drag ended, or what went wrong.
    QByteArray dragTo(QPoint to)
    {
        const std::optional<QRect> from = window();
        if (!from)
            return "the drag source never showed its window";
        output_.clear();
        x_.moveTo(from->center());
        testenv::XSession::pause(300);
        x_.buttonDown();
        testenv::XSession::pause(800);
        const int steps = 40;
        for (int i = 1; i <= steps; ++i) {
            x_.moveTo(from->center() + (to - from->center()) * i / steps);
            testenv::XSession::pause(40);
        }
        // A while over the target, moving a little, as its answers come.
        for (int i = 0; i < 10; ++i) {
            x_.moveTo(to + QPoint(i % 2, 0));
            testenv::XSession::pause(100);
        }
        x_.buttonUp();
        testenv::XSession::waitUntil(
            [&] {
                process_.waitForReadyRead(50);
                output_ += process_.readAllStandardOutput();
                return output_.contains("dropped ");
            },
            20000);
        const qsizetype at = output_.indexOf("dropped ");
        return at < 0 ? QByteArray("the drag source never told how its drag ended")
                      : output_.mid(at, output_.indexOf('\n', at) - at);
    }

private:
    testenv::XSession& x_;
    QProcess process_;
    QByteArray output_;
};

} // namespace

// Drags from another program onto the web snippet list, with the real
// pointer: links alone (no file, no text) are refused and write nothing;
// a local file adds its row to the list of its kind; a text becomes a web
// snippet of the page shown.
TEST_F(RealInput, DragsFromAnotherProgramOntoTheWebSnippetList)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    testenv::HttpServer server;
    server.serve("/page.html", "<html><head><title>Shown page</title></head><body><p>words of the page</p></body></html>");
    const QString dir = testenv::freshDir(QStringLiteral("dragged"));
    const QString song = dir + QStringLiteral("/dragged song.wav");
    ASSERT_TRUE(testmedia::writeWav(song, 500));
    const QString collection =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Z5 Collection");
    const auto snippets = [&] { return QDir(collection).entryList({QStringLiteral("*.Z5S")}, QDir::Files); };
    ASSERT_TRUE(start({server.address("/page.html")}));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor("/page.html") >= 1; }, 30000));

    // The web snippet list in front: the kind button steps through the lists.
    const QString snippetList = QStringLiteral("ListView(4)");
    const auto inFront = [&](const Probe& q) {
        return q.visible.count(snippetList) && q.visible.at(snippetList) && q.top.count(snippetList);
    };
    Probe p = probe();
    for (int i = 0; i < 6 && !inFront(p); ++i) {
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        p = waitProbe(inFront, 2000);
    }
    ASSERT_TRUE(inFront(p)) << "the web snippet list never came in front";
    const QPoint target = p.centre(snippetList);

    // Links alone. Each source stays until what its drop does is seen: the
    // list asks it for the data only once the drop has come.
    const QString remoteA = server.address("/dragged-a.html");
    const QString remoteB = server.address("/dragged-b.mp3");
    {
        DragSource links(*x, {QStringLiteral("--url"), remoteA, QStringLiteral("--url"), remoteB});
        EXPECT_EQ(links.dragTo(target), QByteArray("dropped none")) << "the list refuses links alone";
        QTest::qWait(1500);
        EXPECT_TRUE(snippets().isEmpty()) << snippets().join(QLatin1Char('|')).toStdString();
        p = probe();
        EXPECT_TRUE(p.lists.at(snippetList).firstText.isEmpty()) << p.lists.at(snippetList).firstText.toStdString();
        keepShot(stableGrab(), QStringLiteral("realinput-drag-links.png"));
    }

    // A local file, with an address beside it that is never fetched.
    {
        DragSource file(*x, {QStringLiteral("--file"), song, QStringLiteral("--url"), remoteB});
        EXPECT_EQ(file.dragTo(target), QByteArray("dropped copy"));
        p = waitProbe([](const Probe& q) {
            return q.lists.count(QStringLiteral("ListView(1)"))
                   && q.lists.at(QStringLiteral("ListView(1)")).firstText == QLatin1String("dragged song.wav");
        });
        EXPECT_EQ(p.lists.at(QStringLiteral("ListView(1)")).firstText, QStringLiteral("dragged song.wav"));
        EXPECT_TRUE(snippets().isEmpty());
    }

    // A text: the page shown becomes a snippet.
    p = probe();
    for (int i = 0; i < 6 && !inFront(p); ++i) {
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        p = waitProbe(inFront, 2000);
    }
    ASSERT_TRUE(inFront(p));
    {
        DragSource text(*x, {QStringLiteral("--text"), QStringLiteral("words of another program")});
        EXPECT_EQ(text.dragTo(p.centre(snippetList)), QByteArray("dropped copy"));
        EXPECT_TRUE(testenv::waitFor([&] { return snippets() == QStringList{QStringLiteral("Shown page.Z5S")}; }, 20000))
            << snippets().join(QLatin1Char('|')).toStdString();
        p = waitProbe([&](const Probe& q) { return q.lists.at(snippetList).firstText == QLatin1String("Shown page"); });
        EXPECT_EQ(p.lists.at(snippetList).firstText, QStringLiteral("Shown page"));
        keepShot(stableGrab(), QStringLiteral("realinput-drag-text.png"));
    }
    EXPECT_EQ(server.requestsFor("/dragged-a.html") + server.requestsFor("/dragged-b.mp3"), 0) << "nothing fetched";
}

// Mouse gestures on the page (on by default). The right button is pressed
// on the page and held, another program's window takes the focus, and the
// button is let go there: the program never sees the release. Back on the
// page, a left click far from the press reaches the page and runs no
// gesture. Then the four straight strokes still do what they do: up
// reloads, left goes back, right forward, down opens a new tab.
TEST_F(RealInput, AGestureWhoseReleaseWasMissedDoesNothingAndTheStraightStrokesStillAct)
{
    testenv::HttpServer server;
    // A left press on the page, outside its link, is told to the server.
    server.serve("/one.html", "<html><head><title>One</title></head>"
                              "<body style='margin:0;height:100vh;background:#eeeeee' onmousedown=\"if(event.button===0"
                              "&&event.target.tagName!=='A')fetch('/clicked?'+Date.now())\">"
                              "<a href='/two.html' style='display:block;height:60px;background:#ccddee'>two</a>"
                              "</body></html>");
    server.serve("/two.html", "<html><head><title>Two</title></head><body style='background:#ddeedd'><p>two</p></body></html>");
    server.serve("/clicked", "");
    ASSERT_TRUE(start({server.address("/one.html")}));
    const QString box = QStringLiteral("WBTextBox(0)");
    const auto shows = [&](const char* path) {
        return waitProbe([&](const Probe& q) { return q.texts.value(box) == server.address(QLatin1String(path)); }, 20000)
                   .texts.value(box)
               == server.address(QLatin1String(path));
    };
    ASSERT_TRUE(shows("/one.html"));
    Probe p = probe();
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    const QPoint press = page.topLeft() + QPoint(40, 100);
    const QPoint click = press + QPoint(300, 250);
    ASSERT_TRUE(page.contains(click)) << "the page area " << testing::PrintToString(page) << " is too small";

    {
        x->moveTo(press);
        testenv::XSession::pause(200);
        x->buttonDown(3);
        testenv::XSession::pause(500);
        x->moveTo(press + QPoint(0, 40));
        testenv::XSession::pause(300);
        DragSource other(*x, {QStringLiteral("--text"), QStringLiteral("another program")});
        ASSERT_TRUE(other.window()) << "the other program's window never showed";
        ASSERT_TRUE(waitProbe([](const Probe& q) { return q.focus.isEmpty(); }, 10000).focus.isEmpty())
            << "the other program's window never took the focus";
        x->buttonUp(3);
        testenv::XSession::pause(500);
        x->moveTo(click + QPoint(-20, -20));
        testenv::XSession::pause(300);
        x->click(click);
        EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/clicked") == 1; }, 10000))
            << "the click never reached the page";
    }
    QTest::qWait(1000);
    p = probe();
    EXPECT_EQ(p.tabCount(), 1);
    EXPECT_EQ(p.texts.value(box), server.address("/one.html")) << "a gesture's action ran";
    EXPECT_EQ(server.requestsFor("/clicked"), 1);
    keepShot(stableGrab(), QStringLiteral("realinput-gesture-missed-release.png"));

    // The straight strokes, drawn in the middle of the page.
    const QPoint middle = page.center();
    const int loads = server.requestsFor("/one.html");
    x->drag(middle + QPoint(0, 100), middle - QPoint(0, 100), 3);
    EXPECT_TRUE(testenv::waitFor([&] { return server.requestsFor("/one.html") == loads + 1; }, 20000)) << "up reloads";
    ASSERT_TRUE(shows("/one.html"));
    x->click(page.topLeft() + QPoint(100, 30));
    ASSERT_TRUE(shows("/two.html")) << "the link was followed";
    x->drag(middle + QPoint(150, 0), middle - QPoint(150, 0), 3);
    EXPECT_TRUE(shows("/one.html")) << "left goes back";
    x->drag(middle - QPoint(150, 0), middle + QPoint(150, 0), 3);
    EXPECT_TRUE(shows("/two.html")) << "right goes forward";
    x->drag(middle - QPoint(0, 100), middle + QPoint(0, 100), 3);
    EXPECT_EQ(waitProbe([](const Probe& q) { return q.tabCount() == 2; }).tabCount(), 2) << "down opens a tab";
    EXPECT_EQ(server.requestsFor("/clicked"), 1) << "no stroke was taken for a click";
}

// Ctrl+P on a page whose script never lets the engine print it, then the
// window closed: once the program's wait is over, a message of its own
// says the file was not written, and the program ends when it is answered.
TEST_F(RealInput, APrintGivenUpAfterTheWindowClosedIsToldInAMessageOfItsOwn)
{
    answerPrompts = false;
    testenv::HttpServer server;
    server.serve("/busy.html", "<html><head><title>Busy</title></head><body>busy"
                               "<script>setTimeout(function(){document.title='Busy now';setTimeout(function(){"
                               "for(;;){}},100);},500);</script></body></html>");
    const QString pdf = work + QStringLiteral("/busy.pdf");
    const QString answers = work + QStringLiteral("/answers.txt");
    ASSERT_TRUE(testenv::writeFile(answers, QStringLiteral("print\t%1\n").arg(pdf).toUtf8()));
    extraEnv[QStringLiteral("PLATFORM_PROMPT_ANSWERS")] = answers;
    extraEnv[QStringLiteral("PLATFORM_PAGE_WORK_WAIT_MS")] = QStringLiteral("3000");
    ASSERT_TRUE(start({server.address("/busy.html")}));
    Probe p = waitProbe([](const Probe& q) { return q.caption == QLatin1String("Busy now"); }, 30000);
    ASSERT_EQ(p.caption.toStdString(), "Busy now");
    // The script runs from 100 ms after the title on.
    QTest::qWait(1000);
    x->keys({XK_Control_L, XK_p});
    QTest::qWait(1000);
    x->click(p.centre(QStringLiteral("cmdFormControl(3)")));
    ASSERT_TRUE(testenv::XSession::waitUntil([&] { return !x->mainWindowOf(program->processId()).has_value(); }, 20000))
        << "the window stayed";
    // The program's one window now is its message.
    const auto messageShown = [&] {
        const auto windows = x->windowsOf(program->processId());
        return std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w.viewable && !w.overrideRedirect; });
    };
    ASSERT_TRUE(testenv::XSession::waitUntil(messageShown, 30000))
        << "no message came once the wait was over; the program " << (program->state() == QProcess::Running ? "runs" : "ended");
    QTest::qWait(500);
    keepShot(x->grab(), QStringLiteral("realinput-print-given-up.png"));
    EXPECT_EQ(program->state(), QProcess::Running) << "the program ended under its message";
    x->keys({XK_Return});
    EXPECT_TRUE(program->waitForFinished(30000)) << "the program outlived its message";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// What a snippet and the find bar take of a page is that page's alone,
// under real input. With the web snippet list shown, a paragraph of page A
// is pressed, Ctrl+N opens a tab and B's address is typed there: Add Web
// Snippet on B holds no element of A. Then B is kept busy by a press, the
// find bar asks it for "BBB" and tab 1 is clicked during the wait: the bar
// opened over A shows no count of B's, then or once B has answered.
// A page whose script keeps it busy longer than the program waits for an
// answer, its words and two links selected: Add Web Snippet takes nothing
// (not the element pressed last, not a snippet without the selection) and a
// message says the page did not answer in time.
TEST_F(RealInput, ASnippetAskedOfAPageThatAnswersTooLateTakesNothingAndTellsSo)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    answerPrompts = false;
    testenv::HttpServer server;
    // Selected once loaded; busy for 40 s a second later, its title saying so.
    server.serve("/b.html", "<html><head><title>Page B</title></head><body style='margin:0;background:#ddeedd'>"
                            "<p id='chosen' style='font-size:30px'>page BBB <a href='one.html'>one</a> "
                            "<a href='two.html'>two</a></p><p><a href='three.html'>three</a> <a href='four.html'>four</a></p>"
                            "<script>window.onload=function(){var p=document.getElementById('chosen');"
                            "var r=document.createRange();r.selectNodeContents(p);getSelection().addRange(r);"
                            "setTimeout(function(){document.title='Page B busy';setTimeout(function(){"
                            "var end=Date.now()+40000;while(Date.now()<end){}},100);},1000);};</script></body></html>");
    const QString b = server.address("/b.html");
    const QString collection =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Z5 Collection");
    ASSERT_TRUE(start({b}));
    const QString snippetList = QStringLiteral("ListView(4)");
    const auto inFront = [&](const Probe& q) {
        return q.visible.count(snippetList) && q.visible.at(snippetList) && q.top.count(snippetList);
    };
    Probe p = probe();
    for (int i = 0; i < 6 && !inFront(p); ++i) {
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        p = waitProbe(inFront, 2000);
    }
    ASSERT_TRUE(inFront(p)) << "the web snippet list never came in front";
    p = waitProbe([](const Probe& q) { return q.caption == QLatin1String("Page B busy"); }, 30000);
    ASSERT_EQ(p.caption.toStdString(), "Page B busy");
    x->click(p.centre(QStringLiteral("cmdPLControl(2)")));
    testenv::XSession::Window dialog;
    Probe::Form form;
    ASSERT_TRUE(dialogOnScreen("the message that the page did not answer", dialog, form));
    keepShot(x->grab(), QStringLiteral("realinput-page-answered-too-late.png"));
    EXPECT_TRUE(QDir(collection).entryList(QDir::Files).isEmpty()) << QDir(collection).entryList(QDir::Files).join('|').toStdString();
    x->keys({XK_Return});
    EXPECT_TRUE(testenv::XSession::waitUntil([&] { return !shownDialog().has_value(); }, 10000)) << "the message stayed";
    p = probe();
    ASSERT_TRUE(p.lists.count(snippetList));
    EXPECT_EQ(p.lists.at(snippetList).firstText.toStdString(), "") << "the snippet list holds a row";
}

TEST_F(RealInput, ASnippetAndTheFindBarTakeOnlyWhatIsOfTheirOwnPage)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    testenv::HttpServer server;
    server.serve("/a.html", "<html><head><title>Page A</title></head><body style='margin:0;background:#eeeeee'>"
                            "<p style='margin:0;height:160px;font-size:40px'>Words of A</p></body></html>");
    server.serve("/b.html", "<html><head><title>Page B</title>"
                            "<script>function busy(ms){var end=Date.now()+ms;while(Date.now()<end){}}</script></head>"
                            "<body style='margin:0;background:#ddeedd'>"
                            "<p style='margin:0;height:160px;font-size:40px' onmousedown='busy(4000)'>page BBB</p></body></html>");
    const QString a = server.address("/a.html");
    const QString b = server.address("/b.html");
    const QString box = QStringLiteral("WBTextBox(0)");
    const QString collection =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Z5 Collection");
    ASSERT_TRUE(start({a}));
    Probe p = waitProbe([&](const Probe& q) { return q.texts.value(box) == a && q.loading.empty(); }, 30000);
    ASSERT_EQ(p.texts.value(box).toStdString(), a.toStdString());

    // The web snippet list in front: the kind button steps through the lists.
    const QString snippetList = QStringLiteral("ListView(4)");
    const auto inFront = [&](const Probe& q) {
        return q.visible.count(snippetList) && q.visible.at(snippetList) && q.top.count(snippetList);
    };
    for (int i = 0; i < 6 && !inFront(p); ++i) {
        x->click(p.centre(QStringLiteral("cmdPLControl(1)")));
        p = waitProbe(inFront, 2000);
    }
    ASSERT_TRUE(inFront(p)) << "the web snippet list never came in front";
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    const QPoint paragraph = page.topLeft() + QPoint(120, 60);

    // A's paragraph pressed: the first press brings the keyboard to the
    // page, the second is taken.
    for (int i = 0; i < 2; ++i) {
        x->click(paragraph);
        QTest::qWait(1000);
    }
    x->keys({XK_Control_L, XK_n});
    p = waitProbe([&](const Probe& q) { return q.tabCount() == 2 && q.loading.empty(); }, 20000);
    ASSERT_EQ(p.tabCount(), 2) << "Ctrl+N opened no tab";
    x->click(p.centre(box));
    p = waitProbe([&](const Probe& q) { return q.focus == box; }, 10000);
    ASSERT_EQ(p.focus.toStdString(), box.toStdString()) << "a click put the keyboard in the address box";
    x->keys({XK_Control_L, XK_a});
    x->type(b);
    x->keys({XK_Return});
    // The typed address shows, and nothing loads, before B's load starts:
    // B is the page once its title is the window's.
    p = waitProbe([&](const Probe& q) { return q.caption == QLatin1String("Page B") && q.loading.empty(); }, 30000);
    ASSERT_EQ(p.caption.toStdString(), "Page B") << "page B never came";
    ASSERT_EQ(p.texts.value(box).toStdString(), b.toStdString());
    x->click(p.centre(QStringLiteral("cmdPLControl(2)")));
    ASSERT_TRUE(testenv::waitFor([&] { return QFile::exists(collection + QStringLiteral("/Page B.Z5S")); }, 20000))
        << QDir(collection).entryList(QDir::Files).join(QLatin1Char('|')).toStdString();
    const QStringList lines = QString::fromUtf8(testenv::readFile(collection + QStringLiteral("/Page B.Z5S"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(2), b);
    EXPECT_EQ(lines.mid(4).join(QString()), QStringLiteral("<HTML><BODY></BODY></HTML>"));

    // B busy, asked for BBB; tab 1 clicked while it thinks.
    const QString count = QStringLiteral("FindResult");
    x->click(paragraph);
    const QDeadlineTimer busyEnds(4000);
    x->keys({XK_Control_L, XK_f});
    p = waitProbe([&](const Probe& q) { return q.labels.contains(count); }, 10000);
    ASSERT_TRUE(p.labels.contains(count)) << "Ctrl+F showed no find bar";
    x->type(QStringLiteral("BBB"));
    x->keys({XK_Return});
    x->click(p.centre(QStringLiteral("cmdTabNum(0)")));
    p = waitProbe([&](const Probe& q) { return q.texts.value(box) == a; }, 10000);
    ASSERT_EQ(p.texts.value(box).toStdString(), a.toStdString()) << "tab 1 never came";
    x->keys({XK_Control_L, XK_f});
    QTest::qWait(static_cast<int>(busyEnds.remainingTime()) + 1500);
    p = probe();
    ASSERT_TRUE(p.labels.contains(count)) << "Ctrl+F over A showed no find bar";
    EXPECT_EQ(p.labels.value(count).toStdString(), "") << "B's count shows over A";
    keepShot(stableGrab(), QStringLiteral("realinput-findbar-other-page.png"));
    // Asked over A, the bar counts A's matches.
    x->keys({XK_Return});
    p = waitProbe([&](const Probe& q) { return q.labels.value(count) == QLatin1String("Not found"); }, 10000);
    EXPECT_EQ(p.labels.value(count).toStdString(), "Not found");
}

// The open find bar's count is a statement about the page under it: with
// the bar left open, it goes as soon as the tab goes to another page, by
// an address typed in the address box, by Back, by Refresh (the page is
// loaded again) and by the start page button, and stays while the page
// stays. One match reads "1 match".
TEST_F(RealInput, TheOpenFindBarsCountGoesWithItsPage)
{
    testenv::HttpServer server;
    server.serve("/b.html", "<html><head><title>Page B</title></head><body style='margin:0;background:#ddeedd'>"
                            "<p style='margin:0;height:160px;font-size:40px'>page BBB</p></body></html>");
    server.serve("/c.html", "<html><head><title>Page C</title></head><body style='margin:0;background:#eeeedd'>"
                            "<p style='margin:0;height:160px;font-size:40px'>BBB and BBB</p></body></html>");
    const QString b = server.address("/b.html");
    const QString c = server.address("/c.html");
    const QString box = QStringLiteral("WBTextBox(0)");
    const QString count = QStringLiteral("FindResult");
    ASSERT_TRUE(start({b}));
    const auto shows = [&](const char* title) {
        return waitProbe([&](const Probe& q) { return q.caption == QLatin1String(title) && q.loading.empty(); }, 30000);
    };
    Probe p = shows("Page B");
    ASSERT_EQ(p.caption.toStdString(), "Page B");
    const QRect page = p.controls.at(QStringLiteral("PicHolder(0)")).translated(p.window.topLeft());
    // The keyboard on the page, the bar opened and asked for BBB.
    const auto ask = [&](const char* expected) {
        x->click(page.topLeft() + QPoint(400, 300));
        QTest::qWait(300);
        x->keys({XK_Control_L, XK_f});
        if (!waitProbe([&](const Probe& q) { return q.labels.contains(count); }, 10000).labels.contains(count))
            return testing::AssertionFailure() << "Ctrl+F showed no find bar";
        x->keys({XK_Control_L, XK_a});
        x->type(QStringLiteral("BBB"));
        x->keys({XK_Return});
        const Probe q = waitProbe([&](const Probe& r) { return r.labels.value(count) == QLatin1String(expected); }, 10000);
        if (q.labels.value(count) != QLatin1String(expected))
            return testing::AssertionFailure() << "the bar counts \"" << q.labels.value(count).toStdString() << "\"";
        return testing::AssertionSuccess();
    };
    // Gone: the bar still open, with no count.
    const auto noCount = [&](const Probe& q) {
        if (!q.labels.contains(count))
            return testing::AssertionFailure() << "the find bar closed";
        if (!q.labels.value(count).isEmpty())
            return testing::AssertionFailure() << "\"" << q.labels.value(count).toStdString() << "\" shows over "
                                               << q.caption.toStdString();
        return testing::AssertionSuccess();
    };

    ASSERT_TRUE(ask("1 match"));
    // Nothing changed: the count stays.
    QTest::qWait(1500);
    EXPECT_EQ(probe().labels.value(count).toStdString(), "1 match");

    // C typed into the address box.
    x->click(probe().centre(box));
    ASSERT_EQ(waitProbe([&](const Probe& q) { return q.focus == box; }, 10000).focus.toStdString(), box.toStdString());
    x->keys({XK_Control_L, XK_a});
    x->type(c);
    x->keys({XK_Return});
    p = shows("Page C");
    ASSERT_EQ(p.caption.toStdString(), "Page C");
    EXPECT_TRUE(noCount(p)) << "after an address typed";
    keepShot(stableGrab(), QStringLiteral("realinput-findbar-count-gone.png"));

    // Back to B.
    ASSERT_TRUE(ask("2 matches"));
    x->click(probe().centre(QStringLiteral("cmdWBControl(2)")));
    p = shows("Page B");
    ASSERT_EQ(p.caption.toStdString(), "Page B");
    EXPECT_TRUE(noCount(p)) << "after Back";

    // Refresh: the page is loaded again, so its count goes too.
    ASSERT_TRUE(ask("1 match"));
    const int loadsOfB = server.requestsFor(QStringLiteral("/b.html"));
    x->click(probe().centre(QStringLiteral("cmdWBControl(5)")));
    ASSERT_TRUE(testenv::waitFor([&] { return server.requestsFor(QStringLiteral("/b.html")) > loadsOfB; }, 30000))
        << "Refresh loaded nothing";
    // The program may see the load start after the server saw its request.
    p = waitProbe([&](const Probe& q) { return q.caption == QLatin1String("Page B") && q.loading.empty() && noCount(q); },
                  30000);
    EXPECT_TRUE(noCount(p)) << "after Refresh";

    // The start page button: in a fresh home the blank page.
    ASSERT_TRUE(ask("1 match"));
    x->click(probe().centre(QStringLiteral("cmdAppOpt(3)")));
    p = waitProbe([&](const Probe& q) { return q.caption != QLatin1String("Page B") && q.loading.empty(); }, 30000);
    ASSERT_NE(p.caption.toStdString(), "Page B") << "the start page never came";
    EXPECT_TRUE(noCount(p)) << "after the start page button";
}

// A named pipe chosen as a playlist, from the playlist menu's picker, from
// File > Open and on the command line: nothing waits for a writer, the
// window answers, and a message names the pipe each time.
TEST_F(RealInput, ANamedPipeOpenedAsAPlaylistIsRefusedAndTheWindowAnswers)
{
    setUserSetting(QStringLiteral("DIS_PLAYLIST"), QStringLiteral("True"));
    const QString dir = testenv::freshDir(QStringLiteral("pipes"));
    const QString fifo = dir + QStringLiteral("/list pipe.z5p");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString answers = work + QStringLiteral("/answers.txt");
    ASSERT_TRUE(testenv::writeFile(answers, ("open\t" + fifo + "\ninput\t" + fifo + "\n").toUtf8()));
    extraEnv[QStringLiteral("PLATFORM_PROMPT_ANSWERS")] = answers;
    const QString refusal = QStringLiteral("%1 is not a regular file: it is not read as a playlist.").arg(fifo);
    const auto refusals = [&] {
        return QString::fromUtf8(testenv::readFile(work + QStringLiteral("/prompts.txt"))).count(refusal);
    };
    // On the command line.
    ASSERT_TRUE(start({fifo}));
    EXPECT_TRUE(testenv::waitFor([&] { return refusals() == 1; }, 20000))
        << testenv::readFile(work + QStringLiteral("/prompts.txt")).toStdString();
    const QString pane = QStringLiteral("APPLabel(4)");
    Probe p = waitProbe([&](const Probe& q) { return q.visible.count(pane) && q.visible.at(pane); });
    ASSERT_TRUE(p.visible.count(pane) && p.visible.at(pane)) << "the lists pane";

    // The playlist menu's Open (item 2), its picker answering with the pipe.
    x->click(p.centre(QStringLiteral("cmdPLControl(0)")));
    ASSERT_TRUE(opensMenu("the playlist menu"));
    const Probe m = probe();
    ASSERT_TRUE(m.items.count({0, 2})) << "the playlist menu has no Open item";
    x->click(m.items.at({0, 2}).center());
    EXPECT_TRUE(testenv::waitFor([&] { return refusals() == 2; }, 20000));
    // The window answers: the probe is answered by its event loop.
    EXPECT_TRUE(probe().shown) << "the window answers after the picker";

    // File > Open (Ctrl+O), the dialog answering with the pipe.
    for (int i = 0; i < 10 && refusals() < 3; ++i) {
        x->keys({XK_Control_L, XK_o});
        testenv::waitFor([&] { return refusals() == 3; }, 2000);
    }
    EXPECT_EQ(refusals(), 3) << testenv::readFile(work + QStringLiteral("/prompts.txt")).toStdString();
    EXPECT_TRUE(probe().shown) << "the window answers after File > Open";
    keepShot(stableGrab(), QStringLiteral("realinput-pipe-refused.png"));
}
