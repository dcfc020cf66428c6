#include "mainwindow/frmexplorer.h"

#include "core/globals.h"
#include "core/language.h"
#include "core/scaling.h"
#include "core/urlcracker.h"
#include "mainwindow/skinvalues.h"
#include "mainwindow/temppages.h"
#include "platform/win/twips.h"
#include "platform/win/windowservices.h"

#include <QLineEdit>
#include <QWidget>

using namespace platform::forms;

frmExplorer::frmExplorer(ServiceSet& services) : services_(services), parts_(makeParts(*this))
{
    Initialize(TwipsScale);
    const QRect work = platform::windows::workArea(window());
    FitLeastSizeTo(toTwipsX(work.width()), toTwipsY(work.height()), TwipsScale);
    setName(QStringLiteral("frmExplorer"));
    setCaption(QStringLiteral("Z5"));
    setBorderStyle(BorderStyle::None);
    setSizableWithoutBorder(true);
    // No sizing, by the frame or by the window system, goes below the minimum.
    setMinimumSize(MinFormWidth, MinFormHeight);
    setWidth(MinFormWidth);
    setHeight(MinFormHeight);
    createControls();
    wireEvents();
}

void frmExplorer::createControls()
{
    // The frame and the body first, so that everything else lies above them;
    // the corners lie over the edges they end, the menu strip over the top edge.
    using namespace skinpiece;
    for (int i : {Top, Right, Bottom, Left, TopLeft, TopRight, BottomRight, BottomLeft, MenuStrip, MenuStripEnd})
        SkinPiece.create(i);
    // The menu strip's picture is drawn to the width of the captions.
    SkinPiece[skinpiece::MenuStrip].setStretch(true);
    PictureBox& body = *PicHolder.create(picholder::Body);
    body.setTabStop(false);
    body.setBackColor(QColor(0xFF, 0xFF, 0xFF));
    PictureBox& addressRow = *PicHolder.create(picholder::AddressRow);
    addressRow.setTabStop(false);
    addressRow.setBackColor(QColor(0xFF, 0xFF, 0xFF));
    addressRow.move(0, 0, 3000, 300);
    // The split layouts' bars lie in the pane holder, hidden until a split
    // layout shows them; the side pane edge's drag bar lies on the window.
    for (int i = 0; i <= splitterbar::Last; ++i) {
        PictureBox* b = SPLITTER2.create(i, i == splitterbar::LostDrag ? nullptr : &PicHolder[picholder::Body]);
        if (!b)
            continue;
        b->setTabStop(false);
        b->setBackColor(i >= 3 || i == 0 ? QColor(0x60, 0x60, 0x60) : QColor(0xB4, 0xB4, 0xB4));
        b->setVisible(false);
        // Vertical bars carry the left-right pointer, horizontal ones the up-down one.
        const bool vertical = i == splitterbar::LostDrag || i == splitterbar::Vertical || i == splitterbar::VerticalDrag;
        b->setMousePointer(vertical ? 9 : 7);
        b->move(0, 0, vertical ? 60 : 600, vertical ? 600 : 60);
    }

    for (int i = imagebox::Busy; i <= imagebox::TimePanel; ++i) {
        const bool inAddressRow = i == imagebox::PageIcon || i == imagebox::DropDownArrow;
        Image* box = inAddressRow ? ImageBox.create(i, &addressRow) : ImageBox.create(i);
        // The media row's pictures and the colour bar show only when their
        // owners ask.
        if (i == imagebox::DelayDisplay || i == imagebox::VolumeTrack || i == imagebox::PositionTrack
            || i == imagebox::ColourBar || i == imagebox::TimePanel)
            box->setVisible(false);
    }
    ImageBox[imagebox::PageIcon].move(45, 30);
    ImageBox[imagebox::DropDownArrow].setTop(15);
    ImageBox[imagebox::ProgressBand].move(0, 0, ProgressBandWidth, 180);
    ImageBox[imagebox::TabStrip].setStretch(true);
    ImageBox[imagebox::TabStrip].setHeight(270);

    for (int i = 0; i <= menucaption::Last; ++i) {
        Label& caption = *cmdMenu.create(i);
        caption.setAlignment(Alignment::Center);
        caption.setFontSize(8);
    }
    for (int i = 0; i <= formbutton::Last; ++i)
        cmdFormControl.create(i);
    for (int i = 0; i <= navbutton::Last; ++i)
        cmdWBControl.create(i);
    for (int i = 0; i <= quickbutton::Last; ++i)
        cmdAppOpt.create(i);
    cmdMediaControl.create(0)->setVisible(false);
    cmdPLControl.create(0)->setVisible(false);
    PictureBox& tab = *cmdTabNum.create(0);
    tab.setTabStop(false);
    tab.move(0, 0, 1500, 270);

    TextBox& address = *WBTextBox.create(wbtextbox::Address, &addressRow);
    address.setBorderless(true);
    address.move(330, 30, 2000, 240);
    TextBox& status = *WBTextBox.create(wbtextbox::Status);
    status.setBorderless(true);
    status.setLocked(true);
    status.setHeight(225);
    status.lineEdit()->setFocusPolicy(Qt::NoFocus);
    TextBox& tabNumber = *WBTextBox.create(wbtextbox::TabNumber);
    tabNumber.setBorderless(true);
    tabNumber.setLocked(true);
    tabNumber.lineEdit()->setAlignment(Qt::AlignCenter);
    tabNumber.lineEdit()->setFocusPolicy(Qt::NoFocus);
    tabNumber.setText(QStringLiteral("1"));

    for (int i = 0; i <= applabel::Last; ++i) {
        Label& label = *APPLabel.create(i);
        label.setFontSize(8);
        if (i != applabel::TabCount)
            label.setVisible(false);
    }
    APPLabel[applabel::TabCount].setAutoSize(true);
    // The slide show's delay reads between the two buttons of its box.
    APPLabel[applabel::Delay].setAlignment(Alignment::Center);

    cmdCloseTab = std::make_unique<PictureBox>(*this, QStringLiteral("cmdCloseTab"));
    cmdCloseTab->setTabStop(false);
    cmdCloseTab->setCentredText(QStringLiteral("1"));
    SPLITTER1 = std::make_unique<Image>(*this, QStringLiteral("SPLITTER1"));
    SPLITTER1->setVisible(false);
    WBProgressBar = std::make_unique<ProgressBar>(*this, QStringLiteral("WBProgressBar"));
    // At rest the band's own picture shows; the bar covers it while a page
    // or the fetcher fills it.
    WBProgressBar->setShownOnlyWhileFilling(true);
    ColorBarMarker = std::make_unique<Label>(*this, QStringLiteral("ColorBarMarker"));
    ColorBarMarker->setVisible(false);

    // The show/hide buttons last: they lie over the frame and the body.
    for (int i = 0; i <= showhide::Last; ++i)
        cmdShowHide.create(i);
    ListView.create(listview::AddressDropDown)->setVisible(false);

    using namespace apptimer;
    for (int i : {Housekeeping, Media, ImageShow, SnippetShow, LinkShow}) {
        Timer& t = *AppTimer.create(i);
        t.setEnabled(false);
        t.setInterval(i == Housekeeping ? 100 : i == Media ? 1000 : 0);
    }
}

void frmExplorer::LockControl(bool lock)
{
    if (QWidget* w = window()) {
        w->setUpdatesEnabled(!lock);
        if (!lock)
            w->update();
    }
}

void frmExplorer::SetMenuBarCaptions(bool flag)
{
    static const char* const english[5] = {"&File", "&Edit", "&View", "&Tools", "&Window"};
    for (int i = 0; i <= menucaption::Last; ++i) {
        // Each caption as wide as its text; its height is the layout's.
        // Without mnemonics every "&" of the language text goes.
        Label& caption = cmdMenu[i];
        QString text = QString::fromLatin1(english[i]);
        if (!flag)
            text.remove(QLatin1Char('&'));
        text = GetLangCaption(QStringLiteral("MENUNAME"), QStringLiteral("0%1").arg(i + 1), text);
        if (!flag)
            text.remove(QLatin1Char('&'));
        caption.setUseMnemonic(flag);
        // The text sets the width only: the caption keeps the height the
        // layout gave it, so its menus open at the same bottom edge.
        const double height = caption.height();
        caption.setAutoSize(true);
        caption.setCaption(text);
        caption.setAutoSize(false);
        if (height > 0)
            caption.setHeight(height);
    }
}
