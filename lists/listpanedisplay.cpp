#include "lists/listpanedisplay.h"

#include "contracts/services.h"
#include "core/globals.h"
#include "lists/listpanetables.h"
#include "lists/liststates.h"
#include "lists/liststores.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/skinvalues.h"
#include "platform/base/vbrt.h"
#include "platform/win/controls.h"
#include "platform/win/listview.h"
#include "platform/win/twips.h"

#include <QTreeView>

#include <algorithm>

using platform::forms::ListView;

namespace {

QString padded(const QString& text)
{
    return QLatin1Char(' ') + text + QLatin1Char(' ');
}

} // namespace

std::optional<QColor> ListColorFromText(const QString& text)
{
    if (!vb::isNumeric(text) && !vb::trim(text).startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return std::nullopt;
    const double v = vb::val(text);
    if (!std::isfinite(v) || v < 0 || v > 0xFFFFFF)
        return std::nullopt;
    const auto bgr = static_cast<uint32_t>(v);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

ListPaneDisplay::ListPaneDisplay(const ListPaneDisplayWindow& window, ServiceSet& services, ListStores& stores,
                                 ListStates& states)
    : w_(window), services_(services), stores_(stores), states_(states)
{
}

ListView* ListPaneDisplay::listView(ListKind kind) const
{
    return IsListKind(kind) ? w_.ListView.at(ListKindNumber(kind)) : nullptr;
}

void ListPaneDisplay::ShowCurrentList()
{
    const ListKind k = states_.CurrentListKind();
    if (IsListKind(k)) {
        const int n = listpane::ButtonsUsed(k);
        services_.Tabs().SetStatusMessage(listpane::ListName(k), -1, -1);
        for (int b = 1; b <= n; ++b)
            SetListButtonPicture(static_cast<int16_t>(b), 0);
        for (int b = 1; b <= n; ++b)
            if (auto* button = w_.cmdPLControl.at(b))
                button->setToolTipText(padded(listpane::ButtonTooltip(b, k)));
        for (int b = 7; b <= 9; ++b)
            if (auto* button = w_.cmdPLControl.at(b))
                button->setVisible(b <= n);
    }
    if (ListView* list = listView(k))
        list->zOrder(0);
    UpdatePlaylistButtons();
    ShowListCount(false);
    if (states_.ListPlayStateOf(k) == ListPlayState::Playing)
        SelectCurrentListItem();
    SizeListColumns();
    if (IsListKind(k) && w_.mediaRowShown())
        services_.Media().ShowMediaToolbarForKind(k);
}

void ListPaneDisplay::InitListPaneToolbar()
{
    if (!paneBuilt_) {
        for (const ListKind kind : kListKinds) {
            ListView* list = w_.ListView.load(ListKindNumber(kind));
            if (!list)
                continue;
            list->setRows(&stores_[kind]);
            list->setSmallIcons(nullptr);
            list->setHideSelection(false);
            stores_[kind].setMultiSelect(true);
            list->setColumnWidth(0, 3000);
            list->setForeColor(QColor(0xFF, 0xFF, 0xFF));
            if (listLoaded)
                listLoaded(kind, *list);
        }
        paneBuilt_ = true;
        for (int b = 1; b <= 14; ++b)
            w_.cmdPLControl.load(b);
        for (int b : {0, 10, 11, 12, 13, 14})
            if (auto* button = w_.cmdPLControl.at(b))
                button->setToolTipText(b == 10 ? QString() : padded(listpane::FixedButtonTooltip(b)));
    }
    for (int b : {0, 1, 10, 11, 12, 13, 14})
        SetListButtonPicture(static_cast<int16_t>(b), 0);
}

void ListPaneDisplay::HideListPaneControls()
{
    for (int i : {applabel::ListItemNumber, applabel::ListItemCount, applabel::ListTitle})
        w_.APPLabel[i].setVisible(false);
    w_.cmdPLControl[0].setVisible(false);
    int32_t total = 0;
    for (const ListKind k : kListKinds)
        total += states_.ListItemCount(k);
    if (total > 0) {
        for (const ListKind k : kListKinds)
            if (ListView* list = listView(k))
                list->setVisible(false);
        for (int b = 1; b <= 14; ++b)
            if (auto* button = w_.cmdPLControl.at(b))
                button->setVisible(false);
        return;
    }
    for (const ListKind k : kListKinds) {
        w_.ListView.unload(ListKindNumber(k));
        // The sort settings went with the control.
        stores_[k].setSorted(false);
        stores_[k].setSortOrder(0);
        states_.MakeCurrentItem(k, 0);
    }
    paneBuilt_ = false;
    for (int b = 1; b <= 14; ++b)
        w_.cmdPLControl.unload(b);
}

void ListPaneDisplay::SetListButtonPicture(int16_t button, int16_t state)
{
    const ListKind k = states_.CurrentListKind();
    auto* control = w_.cmdPLControl.at(button);
    if (!control || !IsListKind(k))
        return;
    if (button == 10 && states_.ListItemCount(k) < 1 && state >= 1)
        return;
    const int16_t base = listpane::ButtonPicture(button, k, stores_[k].sortOrder());
    if (base > 0)
        SetSkinPicture(*control, static_cast<int16_t>(base + state));
}

void ListPaneDisplay::UpdatePlaylistButtons()
{
    if (!w_.sidePaneShown())
        return;
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k))
        return;
    const bool enabled = states_.ListPlayStateOf(k) != ListPlayState::Playing && states_.ListItemCount(k) > 0;
    // A playing or empty list takes one row at a time: the audio list as it
    // always did, and the list shown with it.
    stores_[ListKind::Audio].setMultiSelect(enabled);
    stores_[k].setMultiSelect(enabled);
    for (int b = 11; b <= 14; ++b) {
        if (auto* button = w_.cmdPLControl.at(b))
            button->setEnabled(enabled);
        SetListButtonPicture(static_cast<int16_t>(b), enabled ? 0 : 3);
    }
}

void ListPaneDisplay::SelectCurrentListItem()
{
    if (!w_.sidePaneShown() && !w_.fullScreen())
        return;
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k))
        return;
    platform::forms::ListRows& rows = stores_[k];
    int32_t i = states_.ListCurrentItem(k);
    const int32_t count = states_.ListItemCount(k);
    if (i > count)
        i = count;
    if (i < 1)
        i = 1;
    if (i <= rows.count()) {
        if (rows.multiSelect()) {
            rows.setMultiSelect(false);
            rows.setCurrentRow(i);
            rows.setMultiSelect(true);
        } else {
            rows.setCurrentRow(i);
        }
        if (ListView* list = listView(k))
            list->ensureVisible(i);
    }
    ShowListCount(false);
}

void ListPaneDisplay::SortCurrentList()
{
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k) || states_.ListItemCount(k) == 0)
        return;
    platform::forms::ListRows& rows = stores_[k];
    rows.setSortOrder(rows.sortOrder() == 1 ? 0 : 1);
    rows.setSorted(true);
    if (ListView* list = listView(k))
        list->ensureVisible(rows.currentRow());
    SetListButtonPicture(10, 0);
}

void ListPaneDisplay::HideAddressDropDown()
{
    if (ListView* dropDown = w_.ListView.at(listview::AddressDropDown)) {
        dropDown->setDropHighlight(0);
        dropDown->setVisible(false);
        dropDown->setSmallIcons(nullptr);
    }
}

void ListPaneDisplay::SizeListColumns()
{
    const double s = TwipsScale;
    for (const ListKind k : kListKinds) {
        ListView* list = listView(k);
        if (!list)
            continue;
        const int32_t count = states_.ListItemCount(k);
        double margin = 25 * s;
        if (count > 0) {
            // The rows fit (no vertical scroll bar) when they take no more
            // than the list's inside.
            QTreeView* tree = list->tree();
            const int rowHeight = std::max(1, tree->sizeHintForRow(0));
            const int inside = platform::forms::toPixelsY(list->height()) - 2 * tree->frameWidth();
            const bool fits = static_cast<qint64>(count) * rowHeight <= inside;
            margin = (fits ? 75 : 325) * s;
        }
        list->setColumnWidth(0, std::max(0.0, list->width() - margin));
    }
}

void ListPaneDisplay::ShowListCount(bool showSelectedPath)
{
    const ListKind k = states_.CurrentListKind();
    if (!IsListKind(k))
        return;
    const platform::forms::ListRows& rows = stores_[k];
    const int32_t count = states_.ListItemCount(k);
    if (count == 0)
        states_.MakeCurrentItem(k, 0);
    const int selected = rows.currentRow();
    const int32_t position = selected > 0 ? selected : states_.ListCurrentItem(k);
    const bool empty = count == 0;
    w_.APPLabel[applabel::ListItemNumber].setCaption(empty ? QString() : QString::number(position));
    w_.APPLabel[applabel::ListItemCount].setCaption(empty ? QString() : QString::number(count));
    if (showSelectedPath)
        services_.Tabs().SetStatusMessage(rows.column(selected, 1), -1, -1);
}
