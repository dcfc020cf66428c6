#pragma once

// The side pane's display: its six list views and fourteen loaded buttons
// made on first use and unloaded when the pane hides with every list
// empty; the current list kind brought forward with its name, pictures,
// tooltips and buttons; the buttons' pictures and enabled states; the
// current row shown; the sort toggle; the first column fitted to each list;
// the pane's count labels; and hiding the address drop-down.

#include "contracts/listkind.h"
#include "platform/win/controlarray.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ListStates;
class ListStores;
class ServiceSet;

namespace platform::forms {
class Image;
class Label;
class ListView;
} // namespace platform::forms

// The pieces of the main window the pane's display is made of, by the
// window's names: its list views (ListView, 1-6 the lists by their kind's
// number, 0 the address drop-down), its buttons (cmdPLControl) and its
// labels (APPLabel); and whether the side pane shows, the media row shows
// (with the bottom bar) and the window is in full screen.
struct ListPaneDisplayWindow {
    platform::forms::ControlArray<platform::forms::ListView>& ListView;
    platform::forms::ControlArray<platform::forms::Image>& cmdPLControl;
    platform::forms::ControlArray<platform::forms::Label>& APPLabel;
    std::function<bool()> sidePaneShown;
    std::function<bool()> mediaRowShown;
    std::function<bool()> fullScreen;
};

// A skin colour string ("&H" hexadecimal in blue-green-red order, or a
// decimal number) as a colour; nullopt when it is no number.
std::optional<QColor> ListColorFromText(const QString& text);

class ListPaneDisplay {
public:
    ListPaneDisplay(const ListPaneDisplayWindow& window, ServiceSet& services, ListStores& stores, ListStates& states);

    void ShowCurrentList();
    void InitListPaneToolbar();
    void HideListPaneControls();
    // cmdPLControl(button) shows its picture for the state: 0 normal,
    // 1 hover, 2 pressed, 3 disabled.
    void SetListButtonPicture(int16_t button, int16_t state);
    void UpdatePlaylistButtons();
    void SelectCurrentListItem();
    void SortCurrentList();
    void HideAddressDropDown();
    // The first column of each list as wide as the list less room for a
    // vertical scroll bar when the list scrolls.
    void SizeListColumns();
    // The current list's count and selected row in APPLabel(0) and (1).
    void ShowListCount(bool showSelectedPath);

    // The list view of a kind while the pane's lists exist; nullptr else.
    platform::forms::ListView* listView(ListKind kind) const;
    // The pane's six list views and its buttons 1-14 exist (made by
    // InitListPaneToolbar, unloaded by HideListPaneControls).
    bool PaneBuilt() const { return paneBuilt_; }

    // Told of each list as the pane makes it.
    std::function<void(ListKind kind, platform::forms::ListView& list)> listLoaded;

private:
    ListPaneDisplayWindow w_;
    ServiceSet& services_;
    ListStores& stores_;
    ListStates& states_;
    bool paneBuilt_ = false;
};
