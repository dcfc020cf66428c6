#include "app/windowpieces.h"

#include "mainwindow/bartoggles.h"
#include "mainwindow/frmexplorer.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/mediatoolbarlayout.h"
#include "mainwindow/menubarpopups.h"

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
                    .layoutToolbar = [&f](ListKind kind) { LayoutMediaToolbar(f, kind); },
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
