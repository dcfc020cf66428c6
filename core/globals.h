#pragma once

// Process-wide values that the start procedure sets and every part of the
// browser reads for the life of the process.

#include "core/listslots.h"

#include <QString>
#include <cstdint>

extern int32_t TwipsPerPixelXValue;
extern int32_t TwipsPerPixelYValue;
extern float TwipsScale;
extern uint8_t RunOneInstanceFlag;
extern QString HandOffFolder;
extern QString LanguageName;
extern QString LanguageFilePath;
extern QString SkinName;
extern QString FilterList;

// Main-window globals shared with the window procedure and the media code.
extern int16_t CloseRequested;          // -1 once the system Close command arrived or shutdown began
extern int32_t SavedMasterVolume;       // master volume before the program first changed it; -1 none
extern ListSlots<QString> ListDownloadOptions; // per list: the list's option flags
extern ListSlots<QString> ListTargetDirectory; // per list: the folder its downloads go to
extern int16_t GroupOpening;

// The skin's colour of the popup menus' icon column and separator lines, in
// the skin's "&H" notation (skin string 121), kept by the main window.
extern QString PopupMenuColor;
