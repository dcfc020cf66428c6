#include "app/windowpieces.h"

#include "mainwindow/bartoggles.h"
#include "mainwindow/frmexplorer.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/mainlayout.h"
#include "mainwindow/mediatoolbarlayout.h"
#include "mainwindow/menubarpopups.h"
#include "mainwindow/windowplacement.h"

MediaWindow MediaPiecesOf(frmExplorer& f)
{
    const auto mediaRowShown = [&f] { return f.DisplayFlags[DisplayMediaRow] != 0; };
    return MediaWindow{
        .viewers = {.form = f,
                    .holders = f.PicHolder,
                    .splitBars = f.SPLITTER2,
                    .layout = f.Layout,
                    .tabButtonOffset = f.TabButtonOffset},
        .sliders = {.latch = f.Latch(),
                    .mediaRowShown = mediaRowShown,
                    .volumeFraction = f.VolumeFraction,
                    .buttons = f.cmdMediaControl,
                    .boxes = f.ImageBox,
                    .volumeTrack = f.VolumeTrack,
                    .positionTrack = f.PositionTrack,
                    .volumeKnobX = f.VolumeKnobX,
                    .positionKnobX = f.PositionKnobX,
                    .positionFraction = f.PositionFraction},
        .toolbar = {.buttons = f.cmdMediaControl,
                    .boxes = f.ImageBox,
                    .labels = f.APPLabel,
                    .listViews = f.ListView,
                    .delayTime = f.ListDelayTime,
                    .latch = f.Latch(),
                    .placement = f.Placement(),
                    .hover = f.Hover(),
                    .mediaRowShown = mediaRowShown,
                    .layoutToolbar = [&f](ListKind kind) { LayoutMediaToolbar(f, kind, f.Placement().FullScreenMode() != 0); },
                    .unloadButton = [&f](int16_t index) { UnloadNamedControl(f, f.cmdMediaControl.name(), index); },
                    .pointerOn = [&f](const platform::forms::Control& c) { return IsCursorOverControl(f, c); }},
        .timers = f.AppTimer,
        .delayTime = f.ListDelayTime,
        .toggleInfoPanel = [&f] { ToggleInfoPanel(f); },
        .browserClick = [&f](int code) { HandleBrowserClick(f, code); },
    };
}

DownloadsWindowPieces DownloadsPiecesOf(frmExplorer& window)
{
    return DownloadsWindowPieces{
        HandOffWindow{window, window},
        [&window] { TogglePlayList(window, SidePaneToggle::Show); },
        FetcherControls{*window.WBProgressBar, window.AppTimer[apptimer::ImageShow]},
        FetcherSettings{window.DisplayFlags[DisplayImageInfo], window.TempPagePrefix},
    };
}

ListsWindowPieces ListsPiecesOf(frmExplorer& f)
{
    const auto sidePaneShown = [&f] { return f.DisplayFlags[DisplaySidePane] != 0; };
    const auto lockControl = [&f](bool lock) { f.LockControl(lock); };
    return ListsWindowPieces{
        .display = {.ListView = f.ListView,
                    .cmdPLControl = f.cmdPLControl,
                    .APPLabel = f.APPLabel,
                    .sidePaneShown = sidePaneShown,
                    .mediaRowShown =
                        [&f] { return f.DisplayFlags[DisplayBottomBar] != 0 && f.DisplayFlags[DisplayMediaRow] != 0; },
                    .fullScreen = [&f] { return f.Placement().FullScreenMode() != 0; }},
        .layout = {.APPLabel = f.APPLabel,
                   .cmdPLControl = f.cmdPLControl,
                   .cmdShowHide = f.cmdShowHide,
                   .SkinPiece = f.SkinPiece,
                   .SPLITTER1 = *f.SPLITTER1,
                   .SPLITTER2 = f.SPLITTER2,
                   .SplitterDragging = f.Layout.SplitterDragging,
                   .MinPaneWidth = f.MinPaneWidth,
                   .scaleWidth = [&f] { return f.scaleWidth(); },
                   .scaleHeight = [&f] { return f.scaleHeight(); },
                   .LockControl = lockControl,
                   .sidePaneShown = sidePaneShown,
                   .latch = f.Latch(),
                   .layoutBody = [&f] { LayoutBody(f); }},
        .operations = {.showSidePane =
                           [&f] {
                               f.DisplayFlags[DisplaySidePane] = -1;
                               LayoutBody(f);
                           },
                       .LockControl = lockControl,
                       .timerRequests = f.TimerRequests(),
                       .latch = f.Latch()},
        .buttons = {.cmdPLControl = f.cmdPLControl,
                    .hover = f.Hover(),
                    .latch = f.Latch(),
                    .pointerOn = [&f](const platform::forms::Control& c) { return IsCursorOverControl(f, c); }},
        .events = {.ListView = f.ListView,
                   .timerRequests = f.TimerRequests(),
                   .hover = f.Hover(),
                   .latch = f.Latch(),
                   .sidePaneShown = sidePaneShown},
        .playlists = {.LastFolders = f.LastFolders,
                      .ListDelayTime = f.ListDelayTime,
                      .timerRequests = f.TimerRequests()},
        .snippetView = {.TempPagePrefix = f.TempPagePrefix,
                        .CollectionFormat = f.CollectionFormat,
                        .LastFolders = f.LastFolders},
        .favorites = {.LastFolders = f.LastFolders,
                      .Layout = f.Layout,
                      .PendingUrl = f.PendingUrl,
                      .UnreachableTimeout = f.UnreachableTimeout,
                      .GroupLoadOnStartup = f.GeneralOptionBytes[OptGroupLoadOnStartup]},
        .timerRequests = f.TimerRequests(),
        .timers = f.AppTimer,
        .dialogParent = f.window(),
        .delayLabel = f.APPLabel[applabel::Delay],
    };
}
