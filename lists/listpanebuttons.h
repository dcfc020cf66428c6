#pragma once

// The side pane's fifteen buttons under the user's hands: the hover and
// pressed pictures, the commands that run on the press (the playlist menu,
// the change of list, one move of the selected rows) and those that run on
// a release over the button (the list kind's commands of buttons 2-9, the
// sort, remove and clear).

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class ButtonLatch;
class HoverTracking;
class ListOperations;
class ListPaneDisplay;
class ListStates;
class ServiceSet;

namespace platform {
class HoldRepeat;
class RepeatTimer;
} // namespace platform

namespace platform::forms {
class Control;
class Image;
} // namespace platform::forms

// The pieces of the main window the pane's buttons are: the buttons
// themselves (cmdPLControl, by the window's name), the window's hovered
// element, the latch of a held button, and whether the pointer is on a
// control.
struct ListPaneButtonsWindow {
    platform::forms::ControlArray<platform::forms::Image>& cmdPLControl;
    HoverTracking& hover;
    ButtonLatch& latch;
    std::function<bool(const platform::forms::Control& control)> pointerOn;
};

class ListPaneButtons {
public:
    ListPaneButtons(const ListPaneButtonsWindow& window, ServiceSet& services, ListStates& states,
                    ListPaneDisplay& display, ListOperations& operations);
    ~ListPaneButtons();
    ListPaneButtons(const ListPaneButtons&) = delete;
    ListPaneButtons& operator=(const ListPaneButtons&) = delete;

    // x and y in twips within the button.
    void cmdPLControl_MouseMove(int index);
    void cmdPLControl_MouseDown(int index, int button);
    void cmdPLControl_MouseUp(int index, double x, double y);

    // The command of a release over button 10, 13, 14 or 2-9 for the list
    // shown; a release runs it once it has been delivered.
    void RunReleaseCommand(int index, ListKind kind);
    // The release command of button 2-9 for the list.
    void RunKindCommand(int button, ListKind kind);

    // A held Move button repeats.
    bool Repeating() const;
    // Seams for tests: the hold loop's ticks, and whether the pointer is
    // on a button (the screen's pointer by default).
    void setRepeatTimer(std::unique_ptr<platform::RepeatTimer> timer);
    std::function<bool(int index)> pointerOver;

private:
    ListPaneButtonsWindow w_;
    ServiceSet& services_;
    ListStates& states_;
    ListPaneDisplay& display_;
    ListOperations& ops_;
    std::unique_ptr<platform::HoldRepeat> hold_;
    // The context of the commands releases queue: they go with the buttons.
    QObject releases_;
};
