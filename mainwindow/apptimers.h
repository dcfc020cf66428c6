#pragma once

// The window's timers: AppTimer(0) sequences the first tick and then does
// the 100 ms housekeeping; (2) watches the players for the end of an item;
// (3), (4), (5) step the image, web-snippet and link slide shows.

class frmExplorer;

void AppTimer_Timer(frmExplorer& f, int index);
