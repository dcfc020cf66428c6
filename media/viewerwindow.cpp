#include "media/viewerwindow.h"

#include "mainwindow/controlindex.h"
#include "mainwindow/windowlayout.h"
#include "platform/win/controls.h"

void ViewerWindow::raiseSplitBars() const
{
    // The split layouts (view modes 4 to 10) have bars between their panes.
    if (layout.ViewMode() <= 3)
        return;
    for (int i : {splitterbar::Vertical, splitterbar::Horizontal})
        if (auto* bar = splitBars.at(i))
            bar->zOrder(0);
}
