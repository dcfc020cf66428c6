#include "app/windowpieces.h"

#include "mainwindow/bartoggles.h"
#include "mainwindow/frmexplorer.h"

DownloadsWindowPieces DownloadsPiecesOf(frmExplorer& window)
{
    return DownloadsWindowPieces{
        HandOffWindow{window, window,
                      [&window](ListKind kind) {
                          return IsListKind(kind) ? window.ListFilePath[ListKindIndex(kind)] : QString();
                      }},
        [&window] { TogglePlayList(window, SidePaneToggle::Show); },
        FetcherControls{*window.WBProgressBar, window.AppTimer[apptimer::ImageShow]},
        FetcherSettings{window.ImagesPerView, window.AutoImageResize, window.DisplayFlags[DisplayImageInfo],
                        window.TempPagePrefix},
    };
}
