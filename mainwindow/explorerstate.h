#pragma once

// The state the main window owns and the list, media, menu and layout code
// share, with the values the window's Initialize event gives it. The tabs
// keep their own (the tab model).
// Integers are 16-bit; a "flag" holds 0 for false and -1 for true.

#include "core/busyflag.h"
#include "core/mainsettings.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/timerstages.h"
#include "mainwindow/windowlayout.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <cstdint>
#include <map>

class clsPopupMenu;
class clsWinInet;

using Flag = int16_t;

// Indexes of DisplayFlags.
enum DisplayFlag : int {
    DisplayTopBar = 0,
    DisplayBottomBar = 1,
    DisplaySidePane = 2,
    DisplayTabBar = 3,
    DisplayImageInfo = 4,
    DisplayMaximised = 5,
    DisplayMenuRow = 6,
    DisplayMediaRow = 7,
    DisplayColorBar = 8,
    DisplayInfoEnlarged = 9,
    DisplayPaneKeptByHideAll = 10,
};

// The settings-backed fields (DisplayFlags, the list delays, the options)
// come from MainSettings; the rest is the window's own.
struct ExplorerState : MainSettings {
    // The layout of the body: view mode, panes, split position.
    WindowLayout Layout;

    // Window-level state, in the order Initialize sets it.
    int16_t FixScrollTab = 0;
    int16_t TabButtonOffset = 0;
    int16_t TabButtonsLoaded = 0;
    int16_t TabButtonsShown = 0;
    int16_t MultiViewCounter = 0;     // multi-view layouts
    std::array<int16_t, 2> TabModelWords{};
    // Set from Initialize until the end of Load: every tab navigation is
    // cancelled and no page's events are bound.
    BusyFlag NavigationHeld;
    int16_t TickCounter = 0;
    std::array<int16_t, 3> HeaderWords{};
    Flag MenuBarActive = 0;
    int16_t MinFormWidth = 0;
    int16_t MinFormHeight = 0;
    int16_t MinPaneWidth = 0;        // the side pane's width at load and its least
    quintptr MainHwnd = 0;           // set at the first timer tick
    QString PendingUrl;
    QString TempPagePrefix;          // set at Load
    QString BlankPagePath;           // set at Load
    clsWinInet* UrlCracker = nullptr;         // created at Load
    clsPopupMenu* CustomMenu = nullptr;       // created at Load

    // Per-list settings of the window, indexed by list kind 1-6 (element 0
    // holds no list). The lists' own state (current item, play state,
    // viewer) is the lists service's.

    // The image viewer (its background fetch keeps its own state).
    Flag ViewerLayoutFlag = 0;      // the viewer's cells are laid out when its tab is shown

    // The Initialize event: every field above to its initial value, in order.
    // twipsScale is the screen's scale factor (1.0 at 15 twips per pixel).
    void Initialize(float twipsScale);
    // On a work area (twips) smaller than the least window the least size
    // comes down to the area, though no lower than the size the skin's rows
    // and the lists' button column still fit in.
    void FitLeastSizeTo(double areaWidth, double areaHeight, float twipsScale);

    // The stage of the 100-ms timer, the timer part's; the other parts ask
    // for what they need of it through TimerRequests().
    TimerStages& Ticks() { return timer_; }
    const TimerStages& Ticks() const { return timer_; }
    ITimerRequests& TimerRequests() { return timer_; }
    // The latch of the last press on one of the window's buttons, captions,
    // tabs or lists: held buttons repeat and knobs glide until its release.
    ButtonLatch& Latch() { return latch_; }
    const ButtonLatch& Latch() const { return latch_; }

private:
    TimerStages timer_;
    ButtonLatch latch_;
};
