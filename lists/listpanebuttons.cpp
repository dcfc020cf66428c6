#include "lists/listpanebuttons.h"

#include "contracts/services.h"
#include "lists/listoperations.h"
#include "lists/listpanedisplay.h"
#include "lists/liststates.h"
#include "mainwindow/buttonlatch.h"
#include "mainwindow/hovertracking.h"
#include "platform/base/holdrepeat.h"
#include "platform/win/controls.h"
#include "platform/win/threadhooks.h"


ListPaneButtons::ListPaneButtons(const ListPaneButtonsWindow& window, ServiceSet& services, ListStates& states,
                                 ListPaneDisplay& display, ListOperations& operations)
    : w_(window), services_(services), states_(states), display_(display), ops_(operations),
      hold_(std::make_unique<platform::HoldRepeat>())
{
    pointerOver = [this](int index) {
        const auto* c = w_.cmdPLControl.at(index);
        return c && w_.pointerOn(*c);
    };
    platform::forms::IndexedEvents& ev = w_.cmdPLControl.events();
    ev.mouseMove = [this](int index, int, int, double, double) { cmdPLControl_MouseMove(index); };
    ev.mouseDown = [this](int index, int button, int, double, double) { cmdPLControl_MouseDown(index, button); };
    ev.mouseUp = [this](int index, int, int, double x, double y) { cmdPLControl_MouseUp(index, x, y); };
}

ListPaneButtons::~ListPaneButtons()
{
    hold_.reset();
    platform::forms::IndexedEvents& ev = w_.cmdPLControl.events();
    ev.mouseMove = nullptr;
    ev.mouseDown = nullptr;
    ev.mouseUp = nullptr;
}

void ListPaneButtons::cmdPLControl_MouseMove(int index)
{
    const int16_t code = static_cast<int16_t>(1010 + index);
    HoverTracking& hover = w_.hover;
    if (hover.HoverElementId() == code)
        return;
    hover.SetHoverElement(hover.HoverElementId());
    if (index == 10 && states_.ListItemCount(states_.CurrentListKind()) < 2)
        return;
    hover.SetHoverElementId(code);
    display_.SetListButtonPicture(static_cast<int16_t>(index), 1);
}

void ListPaneButtons::cmdPLControl_MouseDown(int index, int button)
{
    w_.latch.Press();
    display_.SetListButtonPicture(static_cast<int16_t>(index), 2);
    switch (index) {
    case 0: {
        const auto& b = w_.cmdPLControl[0];
        services_.Menus().ShowPlaylistMenu(static_cast<int32_t>(b.left()), static_cast<int32_t>(b.top()),
                                           static_cast<int32_t>(b.width()), static_cast<int32_t>(b.height()));
        break;
    }
    case 1:
        states_.ChooseList(AdjacentListKind(states_.CurrentListKind(), button == platform::forms::LeftButton));
        display_.ShowCurrentList();
        break;
    case 11:
    case 12: {
        // One place at once, again after 100 ms, then every 10 ms while the
        // button is held and the pointer on it, until nothing moves.
        const bool up = index == 11;
        hold_->start({100, 10}, [this, up] { return ops_.MoveSelectedItems(up); },
                     [this, index] { return w_.latch.Held() && pointerOver && pointerOver(index); });
        break;
    }
    default: break;
    }
}

void ListPaneButtons::cmdPLControl_MouseUp(int index, double x, double y)
{
    if (w_.latch.Released())
        return;
    w_.latch.Release();
    hold_->stop();
    const auto* control = w_.cmdPLControl.at(index);
    if (!control || x < 0 || y < 0 || x >= control->width() || y >= control->height())
        return;
    display_.SetListButtonPicture(static_cast<int16_t>(index), 1);
    // The command runs once the release has been delivered: it may ask
    // (a dialog) or wait with the window answering (a page asked for its
    // links), and the user may hide the pane, and this button with it,
    // meanwhile.
    platform::threadhooks::afterInput(&releases_, [this, index, kind = states_.CurrentListKind()] {
        if (states_.CurrentListKind() == kind)
            RunReleaseCommand(index, kind);
    });
}

void ListPaneButtons::RunReleaseCommand(int index, ListKind kind)
{
    switch (index) {
    case 10: display_.SortCurrentList(); break;
    case 13: ops_.RemoveSelectedItems(); break;
    case 14: ops_.ClearCurrentList(true); break;
    default:
        if (index >= 2 && index <= 9)
            RunKindCommand(index, kind);
        break;
    }
}

bool ListPaneButtons::Repeating() const
{
    return hold_->running();
}

void ListPaneButtons::setRepeatTimer(std::unique_ptr<platform::RepeatTimer> timer)
{
    hold_ = std::make_unique<platform::HoldRepeat>(std::move(timer));
}

void ListPaneButtons::RunKindCommand(int button, ListKind kind)
{
    IListsService& lists = services_.Lists();
    IDownloadsService& downloads = services_.Downloads();
    const auto menuAtButton = [this, button] {
        const auto& b = w_.cmdPLControl[button];
        services_.Menus().ShowPlaylistFormatMenu(static_cast<int32_t>(b.left()), static_cast<int32_t>(b.top()),
                                                 static_cast<int32_t>(b.width()), static_cast<int32_t>(b.height()));
    };
    switch (kind) {
    case ListKind::Audio:
    case ListKind::Video:
        switch (button) {
        case 2: lists.AddPageLinksToList(kind, 2, 0); break;
        case 3: lists.AddClipboardLinksToList(kind); break;
        case 4: lists.AddFilesFromDialog(kind); break;
        case 5: lists.AddAllFilesInFolder(kind); break;
        case 6: lists.AddItemManually(kind); break;
        case 7: lists.DeleteSelectedToRecycleBin(kind); break;
        case 8: downloads.ShowDownloadSetup(kind); break;
        default: break;
        }
        break;
    case ListKind::Image:
        switch (button) {
        case 2: lists.AddPageLinksToList(ListKind::Image, 2, 0); break;
        case 3: lists.AddPageLinksToList(ListKind::Image, 3, 1); break;
        case 4: lists.AddClipboardLinksToList(ListKind::Image); break;
        case 5: lists.AddFilesFromDialog(ListKind::Image); break;
        case 6: lists.AddAllFilesInFolder(ListKind::Image); break;
        case 7: lists.AddItemManually(ListKind::Image); break;
        case 8: lists.DeleteSelectedToRecycleBin(ListKind::Image); break;
        case 9: downloads.ShowDownloadSetup(ListKind::Image); break;
        default: break;
        }
        break;
    case ListKind::WebSnippet:
        switch (button) {
        case 2: lists.CaptureSelectionAsSnippet(); break;
        case 3: lists.AddFilesFromDialog(ListKind::WebSnippet); break;
        case 4: lists.AddAllFilesInFolder(ListKind::WebSnippet); break;
        case 5: lists.ShowSnippetViewPage(1, QString()); break;
        case 6: lists.ShowSnippetViewPage(2, QString()); break;
        case 7: lists.ShowSnippetViewPage(3, QString()); break;
        case 8: lists.DeleteSelectedToRecycleBin(ListKind::WebSnippet); break;
        case 9: menuAtButton(); break;
        default: break;
        }
        break;
    case ListKind::Link:
        switch (button) {
        case 2: lists.AddPageAddress(); break;
        case 3: lists.AddClipboardLinksToList(ListKind::Link); break;
        case 4: lists.AddFilesFromDialog(ListKind::Link); break;
        case 5: lists.AddAllFilesInFolder(ListKind::Link); break;
        case 6: lists.AddItemManually(ListKind::Link); break;
        default: break;
        }
        break;
    case ListKind::DownloadFile:
        switch (button) {
        case 2: lists.AddPageLinksToList(ListKind::DownloadFile, 2, 1); break;
        case 3: lists.AddPageLinksToList(ListKind::DownloadFile, 2, 2); break;
        case 4: lists.AddClipboardLinksToList(ListKind::DownloadFile); break;
        case 5: lists.AddItemManually(ListKind::DownloadFile); break;
        case 6: downloads.StartListDownload(ListKind::DownloadFile, true, 1); break;
        case 7: downloads.StartListDownload(ListKind::DownloadFile, false, 1); break;
        case 8: downloads.ShowDownloadSetup(ListKind::DownloadFile); break;
        default: break;
        }
        break;
    case ListKind::None: break;
    }
}
