#pragma once

// The play steps of the image, web-snippet and link lists: each shows the
// item (or, for images, the viewer page) at its list's current index, and
// pauses the list at its end. The callers choose the index.

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

#include <cstdint>

class ListPaneDisplay;
class ListStates;
class ListStores;
class ServiceSet;

namespace platform::forms {
class Timer;
}

class ListPlaySteps {
public:
    // timers: the window's, whose link show the link step starts again.
    ListPlaySteps(platform::forms::ControlArray<platform::forms::Timer>& timers, ServiceSet& services,
                  ListStores& stores, ListStates& states, ListPaneDisplay& display);

    // The viewer page that starts at the image list's current index.
    void ShowImageListItem();
    // The single image at the image list's current index.
    void NextImageListItem();
    void ShowSnippetListItem();
    void ShowLinkListItem();
    // Row index of the link list in the link list's viewer tab while it
    // plays, else in the current tab.
    void OpenLinkItem(int32_t index);

private:
    // The list holds no row: its count shown, the list paused.
    void endOfEmptyList(ListKind kind);
    // The index is past the last row: that row selected, the list paused.
    void endOfList(ListKind kind);
    // The snippet and link steps' start: true when the list has a row at
    // its index to show (the video closed first when it must).
    bool beginPageStep(ListKind kind);
    // The image list's row count; an empty list is ended first.
    int32_t imageRowsOrEnd();

    platform::forms::ControlArray<platform::forms::Timer>& timers_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    ListPaneDisplay& display_;
};
