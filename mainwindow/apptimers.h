#pragma once

// The window's timers: AppTimer(0) sequences the first tick and then does
// the 100 ms housekeeping; (2) watches the players for the end of an item;
// (3), (4), (5) step the image, web-snippet and link slide shows.

#include "contracts/listkind.h"

class frmExplorer;

void AppTimer_Timer(frmExplorer& f, int index);
// The slide-show step of the image, web-snippet or link list from the delay
// shown in the list pane; a delay of 0 steps every 55 ms.
void SetAutoAdvanceDelay(frmExplorer& f, ListKind kind);
