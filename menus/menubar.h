#pragma once

// The menus' side of the main window's menu bar: a menu shown below one of
// the five caption labels "cmdMenu" (0 File, 1 Edit, 2 View, 3 Tools,
// 4 Window), and the language texts of the window's button tooltips. The
// captions themselves (their texts, colours and presses) are the window's.

#include <cstdint>

namespace platform::forms {
class Control;
class Form;
}
class clsPopupMenu;

// Shows the menu with its left-top corner at the caption's lower-left
// corner, keeping clear of the caption's row across the screen (above the
// row when there is no room below); the chosen item's index, 0 for none.
int32_t ShowMenuBelowCaption(clsPopupMenu& menu, const platform::forms::Control& caption);

// Gives the window's buttons, labels and pictures their tooltips from the
// language file (one blank before and after each text). Controls the
// window does not have are passed over.
void SetButtonTooltips(platform::forms::Form& form);
