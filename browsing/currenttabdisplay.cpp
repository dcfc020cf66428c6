#include "browsing/currenttabdisplay.h"

#include "browsing/tabbrowsing.h"
#include "browsing/tabstaterecord.h"
#include "browsing/tabstrip.h"
#include "core/fileclasses.h"
#include "core/language.h"
#include "core/shellnames.h"
#include "contracts/services.h"
#include "mainwindow/chromelayout.h"
#include "mainwindow/controlindex.h"
#include "mainwindow/explorerstate.h"
#include "mainwindow/menubarpopups.h"
#include "mainwindow/skinpictures.h"
#include "mainwindow/skinvalues.h"

#include <QLineEdit>
#include <QUrl>

namespace {

QString message(const char* key, const char* english)
{
    return GetLangString(QStringLiteral("MESSAGE"), QString::fromLatin1(key), QString::fromLatin1(english));
}

// The tabs whose caption is their page's title.
bool showsPage(TabViewKind kind)
{
    return kind == TabViewKind::WebPage || kind == TabViewKind::SnippetView || kind == TabViewKind::LinkItem;
}

// The caption of the tabs that show no page.
QString viewerCaption(TabViewKind kind)
{
    switch (kind) {
    case TabViewKind::VideoPlayer: return message("9100", "Video Player");
    case TabViewKind::ImageViewer: return message("9101", "Image Viewer");
    case TabViewKind::DownloadStatus: return message("9102", "Download Status");
    default: return {};
    }
}

bool isFileAddress(const QString& url)
{
    return url.contains(QLatin1String("FILE:"), Qt::CaseInsensitive);
}

} // namespace

CurrentTabDisplay::CurrentTabDisplay(const CurrentTabControls& controls, ExplorerState& state, TabBrowsing& tabs,
                                     TabStrip& strip, const ServiceSet& services)
    : c_(controls), st_(state), tabs_(tabs), strip_(strip), services_(services)
{
    // Back and Forward start disabled; the engine's notices enable them.
    c_.navButtons[navbutton::Back].setEnabled(false);
    c_.navButtons[navbutton::Forward].setEnabled(false);
}

int CurrentTabDisplay::currentBrowser() const
{
    return tabs_.model().TabBrowserMap().value(tabs_.model().CurrentTab(), -1);
}

QString CurrentTabDisplay::ButtonCaption(const QString& title)
{
    return title.size() <= 12 ? title : title.left(11) + QStringLiteral(" ...");
}

QString CurrentTabDisplay::DisplayAddress(const QString& url)
{
    if (!isFileAddress(url))
        return url;
    const QUrl u(url);
    const QString local = u.toLocalFile();
    return local.isEmpty() ? url : local;
}

void CurrentTabDisplay::RefreshCurrentTabChrome()
{
    if (tabs_.ClosingTabs)
        return;
    const TabViewKind kind = tabs_.ViewKind(currentBrowser());
    UpdateFormCaption();
    ShowCurrentTabNumber();
    // The address and the history buttons belong to a page the tab browses.
    if (kind == TabViewKind::WebPage || kind == TabViewKind::LinkItem) {
        ShowAddressOfUrl();
        RefreshBackForwardButtons();
    } else {
        putAddress(QString());
        c_.navButtons[navbutton::Refresh].zOrder(0);
    }
}

void CurrentTabDisplay::putAddress(const QString& address)
{
    const int browser = currentBrowser();
    const bool sameTab = browser == addressBrowser_;
    addressBrowser_ = browser;
    const bool typing = sameTab && c_.address.hasFocus() && c_.address.lineEdit()->isModified();
    // The same address again leaves the caret and selection where they are.
    if (typing || c_.address.text() == address)
        return;
    c_.address.setText(address);
    if (c_.address.hasFocus()) {
        c_.address.setSelStart(0);
        c_.address.setSelLength(static_cast<int>(address.size()));
    }
}

void CurrentTabDisplay::ShowCurrentTabNumber()
{
    const QString text = QString::number(tabs_.model().CurrentTab() + 1);
    c_.tabNumber.setText(text);
    PaintTabButtonCaption(c_.closeButton, text, false);
}

void CurrentTabDisplay::RefreshBackForwardButtons()
{
    const int b = currentBrowser();
    SetBackButtonState(tabs_.GetTabState(b, FieldCanGoBack) != 0);
    SetForwardButtonState(tabs_.GetTabState(b, FieldCanGoForward) != 0);
}

void CurrentTabDisplay::UpdateFormCaption()
{
    const int b = currentBrowser();
    const IBrowser* br = tabs_.WBMAIN(b);
    const QString url = br ? br->locationURL() : QString();
    const QString title = tabs_.model().TabTitles().value(tabs_.model().CurrentTab());
    const TabViewKind kind = tabs_.ViewKind(b);
    if (showsPage(kind)) {
        const bool web = url.startsWith(QLatin1String("HTTP"), Qt::CaseInsensitive);
        if (tabs_.model().CurrentTab() == 0 && title.isEmpty()) {
            c_.window.setCaption(tabs_.model().TabCount() == 1 ? QStringLiteral("Z5") : message("9022", "Blank Page"));
            c_.status.setText(QString());
        } else if (!web && services_.Media().SpecialFolderDisplayName(title) > 0) {
            // A shell folder shown in the tab: its name, in the status line too.
            c_.window.setCaption(title);
            tabs_.SetStatusMessage(title, b, -1);
        } else if (!web) {
            c_.window.setCaption(title.isEmpty() ? message("9022", "Blank Page") : title);
            c_.status.setText(QString());
        } else {
            c_.window.setCaption(title);
            tabs_.SetStatusMessage(url, b, -1);
        }
        return;
    }
    const QString caption = viewerCaption(kind);
    if (!caption.isEmpty())
        c_.window.setCaption(caption);
}

void CurrentTabDisplay::ShowAddressOfUrl()
{
    const IBrowser* br = tabs_.WBMAIN(currentBrowser());
    QString addr = br ? br->locationURL() : QString();
    c_.navButtons[navbutton::Refresh].zOrder(0);
    const TabModel& m = tabs_.model();
    if ((m.CurrentTab() == 0 && m.TabTitles().value(0).isEmpty()) || IsBlankPageUrl(addr) || GetHelpPagePath(addr)
        || IsSnippetFile(addr)) {
        addr.clear();
    } else if (isFileAddress(addr)) {
        const QString name = ShownLocationName(addr, br ? br->locationName() : QString());
        addr = services_.Media().SpecialFolderDisplayName(name) > 0 ? name : DisplayAddress(addr);
        c_.navButtons[navbutton::Up].zOrder(0);
    }
    putAddress(addr);
}

void CurrentTabDisplay::RefreshTabButtons(bool hideExtra)
{
    if (st_.DisplayFlags[DisplayTabBar] == 0 || tabs_.ClosingTabs)
        return;
    const int fit = strip_.TabButtonsFit();
    st_.TabButtonsShown = static_cast<int16_t>(std::min<int>(fit, tabs_.model().TabCount()));
    if (hideExtra) {
        while (st_.TabButtonOffset + st_.TabButtonsShown > tabs_.model().TabCount() && st_.TabButtonOffset >= 1)
            --st_.TabButtonOffset;
    }
    strip_.ClampOffset();
    // No button stands for a tab that is not there.
    for (int i : c_.tabButtons.indexes())
        if (i >= st_.TabButtonsShown)
            c_.tabButtons[i].setVisible(false);
    for (int i = 0; i < st_.TabButtonsShown; ++i) {
        platform::forms::PictureBox* button = c_.tabButtons.at(i);
        if (!button)
            continue;
        const bool current = i + st_.TabButtonOffset == tabs_.model().CurrentTab();
        SetSkinPicture(*button, current ? skinpic::CurrentTabButton : skinpic::TabButton);
        button->setForeColor(SkinColor(current ? 134 : 135));
        button->setVisible(true);
        button->zOrder(0);
        UpdateTabTitle(i);
    }
}

void CurrentTabDisplay::UpdateTabTitle(int i)
{
    if (st_.DisplayFlags[DisplayTabBar] == 0 || tabs_.ClosingTabs)
        return;
    platform::forms::PictureBox* button = c_.tabButtons.at(i);
    const int tab = i + st_.TabButtonOffset;
    if (!button || tab < 0 || tab >= tabs_.model().TabCount())
        return;
    if (!button->visible()) {
        button->setVisible(true);
        button->zOrder(0);
    }
    const TabViewKind kind = tabs_.ViewKind(tabs_.model().TabBrowserMap().value(tab, -1));
    if (showsPage(kind)) {
        QString title = tabs_.model().TabTitles().value(tab);
        if (title.isEmpty() || IsBlankPageUrl(title)) {
            PaintTabButtonCaption(*button, QString(), true);
            title = message("9022", "Blank Page");
        } else {
            PaintTabButtonCaption(*button, ButtonCaption(title), false);
        }
        // Shown as the very text: titles come from pages.
        button->setToolTipText(QStringLiteral(" ") + title + QStringLiteral(" "));
        return;
    }
    PaintTabButtonCaption(*button, viewerCaption(kind), false);
}

void CurrentTabDisplay::ShowTabCount(int count)
{
    if (tabs_.ClosingTabs)
        return;
    // The label grows to the left: its right edge stays at the strip's end.
    platform::forms::Label& label = c_.tabCount;
    const double right = label.left() + label.width();
    label.setCaption(QStringLiteral("... ") + QString::number(count) + QStringLiteral("  "));
    label.setLeft(right - label.width());
    strip_.ClampOffset();
}

void CurrentTabDisplay::SetBackButtonState(bool enabled)
{
    const int b = currentBrowser();
    if (!enabled && tabs_.GetTabState(b, FieldOpenerBrowser) >= 0)
        enabled = true;
    if (c_.navButtons[navbutton::Back].enabled() == enabled)
        return;
    const IBrowser* br = tabs_.WBMAIN(b);
    const QString addr = br ? br->locationURL() : QString();
    if (IsEmptyAddress(addr) || IsBlankPageUrl(addr))
        return;
    c_.navButtons[navbutton::Back].setEnabled(enabled);
    setNavButtonPicture(navbutton::Back, enabled);
    tabs_.SetTabState(b, FieldCanGoBack, enabled ? 1 : 0);
}

void CurrentTabDisplay::SetForwardButtonState(bool enabled)
{
    if (c_.navButtons[navbutton::Forward].enabled() == enabled)
        return;
    c_.navButtons[navbutton::Forward].setEnabled(enabled);
    setNavButtonPicture(navbutton::Forward, enabled);
    tabs_.SetTabState(currentBrowser(), FieldCanGoForward, enabled ? 1 : 0);
}

void CurrentTabDisplay::setNavButtonPicture(int index, bool enabled)
{
    SetSkinPicture(c_.navButtons[index],
                   static_cast<int16_t>(NavButtonBase(index) + (enabled ? skinlook::Normal : skinlook::Disabled)));
}

void CurrentTabDisplay::ResetForCloseAll()
{
    for (int i = 1; i < st_.TabButtonsShown; ++i)
        if (auto* b = c_.tabButtons.at(i))
            b->setVisible(false);
    st_.TabButtonsShown = 1;
    st_.TabButtonOffset = 0;
    PaintTabButtonCaption(c_.tabButtons[0], QString(), true);
    PaintTabButtonCaption(c_.closeButton, QStringLiteral("1"), false);
    c_.address.setText(QString());
    c_.tabNumber.setText(QStringLiteral("1"));
}
