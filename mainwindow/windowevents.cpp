// The main window's life: the parts that handle its keys, hover looks and
// placement, the wiring of its events, and what it does at Load, Resize,
// Unload and each timer tick. The layout and chrome routines this reaches
// work on the window's controls (mainwindow/frmexplorer.h), which know
// nothing of them.

#include "mainwindow/frmexplorer.h"

#include "contracts/services.h"
#include "core/globals.h"
#include "core/hooksubclass.h"
#include "core/keyhandle.h"
#include "core/language.h"
#include "core/mousegestures.h"
#include "core/scaling.h"
#include "core/skinbinding.h"
#include "core/urlcracker.h"
#include "mainwindow/apptimers.h"
#include "mainwindow/bartoggles.h"
#include "mainwindow/buttons.h"
#include "mainwindow/chromelayout.h"
#include "mainwindow/hovertracking.h"
#include "mainwindow/mainlayout.h"
#include "mainwindow/menubarlayout.h"
#include "mainwindow/menubarpopups.h"
#include "mainwindow/multiview.h"
#include "mainwindow/shortcuts.h"
#include "mainwindow/skinvalues.h"
#include "mainwindow/splitters.h"
#include "mainwindow/temppages.h"
#include "mainwindow/windowframe.h"
#include "mainwindow/windowplacement.h"
#include "platform/base/paths.h"
#include "platform/win/windowservices.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

using namespace platform::forms;

struct frmExplorer::Parts {
    std::unique_ptr<Shortcuts> shortcuts;
    std::unique_ptr<HoverTracking> hover;
    std::unique_ptr<WindowPlacement> placement;
};

void frmExplorer::PartsDeleter::operator()(Parts* parts) const
{
    delete parts;
}

std::unique_ptr<frmExplorer::Parts, frmExplorer::PartsDeleter> frmExplorer::makeParts(frmExplorer& f)
{
    std::unique_ptr<Parts, PartsDeleter> parts(new Parts);
    parts->shortcuts = std::make_unique<Shortcuts>(f);
    parts->hover = std::make_unique<HoverTracking>(f);
    parts->placement = std::make_unique<WindowPlacement>(f);
    return parts;
}

Shortcuts& frmExplorer::Input() const
{
    return *parts_->shortcuts;
}

HoverTracking& frmExplorer::Hover() const
{
    return *parts_->hover;
}

WindowPlacement& frmExplorer::Placement() const
{
    return *parts_->placement;
}

frmExplorer::~frmExplorer()
{
    // The hooks and the objects Load made go first, even for a window that
    // was never unloaded: their handlers refer to it.
    parts_->shortcuts.reset();
    UrlCracker = nullptr;
    urlCracker_.reset();
}

void frmExplorer::wireEvents()
{
    events().load = [this] { Form_Load(); };
    events().resize = [this] { Form_Resize(); };
    events().unload = [this] { Form_Unload(); };
    AppTimer.events().timer = [this](int index) { AppTimer_Timer(index); };

    cmdShowHide.events().click = [this](int index) { cmdShowHide_Click(*this, index); };
    cmdShowHide.events().mouseMove = [this](int index, int, int, double, double) { cmdShowHide_MouseMove(*this, index); };
    cmdAppOpt.events().mouseMove = [this](int index, int, int, double, double) {
        Hover().HoverEnter(static_cast<int16_t>(1080 + index));
    };
    cmdWBControl.events().mouseMove = [this](int index, int, int, double, double) {
        // The tab number box takes no hover look, but the element before it
        // gets its normal look back.
        if (index == navbutton::TabNumber)
            Hover().SetHoverElement(Hover().HoverElementId());
        else
            Hover().HoverEnter(static_cast<int16_t>(2000 + index));
    };
    cmdFormControl.events().mouseMove = [this](int index, int, int, double, double) {
        Hover().HoverEnter(static_cast<int16_t>(2010 + index));
    };
    cmdMenu.events().mouseMove = [this](int index, int, int, double, double) {
        Hover().HoverEnter(static_cast<int16_t>(3000 + index));
    };
    cmdMenu.events().mouseDown = [this](int index, int, int, double, double) { PressMenuBarCaption(*this, index); };
    WireSplitterBars(*this);
    WireSkinnedButtons(*this);
    WireWindowFrame(SkinPiece, *this);
}

void frmExplorer::Form_Load()
{
    // 1. Designed at 15 twips per pixel.
    if (TwipsScale != 1.0f) {
        ScaleAllControls(*this);
        ProgressBandWidth *= TwipsScale;
    }
    // 3. This run takes its prefix for temporary pages (the start page may
    // be one).
    TempPagePrefix = ClaimTempPagePrefix(tempPageLock_);
    // 5.-6. The window procedure, the URL cracker.
    SubclassMainWindow(window());
    urlCracker_ = std::make_unique<clsWinInet>();
    UrlCracker = urlCracker_.get();
    // 7.-9. Settings, skin, colours.
    LoadMainSettings(*this);
    services().Lists().ChooseList(ListKindOf(ShownListKind));
    // The start procedure bound the skin before the window was made.
    if (SkinObject.isNull() || SkinObject.progId() != SkinProgId(SkinName))
        BindSkinLibrary();
    Hover().ApplySkinColors();
    if (StartPageDuringLoad) {
        allowNavigation();
        AppTimer_Timer(apptimer::Housekeeping);
    }
    // 2. Leftover temporary pages of ended runs go (this run's prefix is
    // held, so its own pages stay); 4. the popup menus (their fonts are
    // measured here). Neither is needed by the start page.
    DeleteLeftoverTempFiles();
    services().Menus().CreatePopupMenu(window());
    // 10.-12. Hooks and their clients.
    if (GeneralOptionBytes[OptDisableScriptError] == 1)
        InstallDialogHook(window());
    parts_->shortcuts->Attach(GeneralOptionBytes[OptMouseGesturesInUse] == 1);
    // 13. The ring of closed tabs is the tab model's, made at the first close.
    // 14.-15. Captions, pictures, progress colours.
    SetMenuBarCaptions(false);
    Hover().ApplySkinPictures();
    Hover().ApplyProgressBarColors();
    // 17.-18. The busy picture and the colour bar.
    services().Tabs().ShowBusyIndicator();
    if (DisplayFlags[DisplayColorBar] != 0)
        ShowTextColorBar(*this);
    // 19.-20. The list-pane titles and the menu captions' look.
    HeaderWords[0] = 0;
    APPLabel[applabel::ListTitle].setWidth(MinPaneWidth);
    if (const auto size = APPLabel[applabel::ListItemNumber].fontSize()) {
        APPLabel[applabel::ListItemNumber].setFontSize(*size * 0.85);
        APPLabel[applabel::ListItemCount].setFontSize(*size * 0.85);
        APPLabel[applabel::Delay].setFontSize(*size * 0.85);
    }
    for (int i = 0; i <= menucaption::Last; ++i)
        cmdMenu[i].setTransparent(true);
    // 21. Maximised to the work area or at the remembered rectangle.
    Placement().MaximizeRestoreWindow(DisplayFlags[DisplayMaximised] != 0);
    // 22.-24. Navigation allowed; the blank page; the timer starts (its
    // first tick may have run above).
    if (!StartPageDuringLoad)
        allowNavigation();
    AppTimer[apptimer::Housekeeping].setInterval(100);
    AppTimer[apptimer::Housekeeping].setEnabled(true);
}

void frmExplorer::allowNavigation()
{
    NavigationHeld.set(false);
    BlankPagePath = platform::paths::programFolder() + QStringLiteral("\\Common\\Z5_BlankPage.HTM");
    Ticks().StartOver();
}

void frmExplorer::Form_Resize()
{
    if (CloseRequested != 0 || Layout.LayoutLock
        || platform::windows::windowState(window()) == platform::windows::StateMinimized)
        return;
    LockControl(true);
    Layout.LayoutLock.set(true);
    if (width() < MinFormWidth)
        setWidth(MinFormWidth);
    if (height() < MinFormHeight)
        setHeight(MinFormHeight);
    Layout.LayoutLock.set(false);
    ApplySkinLayout(*this);
    ApplyMenuBarStates(*this);
    LayoutMainWindow(*this);
    LockControl(false);
}

void frmExplorer::Form_Unload()
{
    if (unloading_)
        return;
    unloading_ = true;
    UnsubclassMainWindow(window());
    services().Tabs().BeginUnload();
    CloseRequested = -1;
    // The settings are on disk before the window goes.
    ShownListKind = ListKindNumber(services().Lists().CurrentListKind());
    // A maximised or full-screen window keeps the rectangle it was restored
    // to: saving the work area instead would lose the user's normal size.
    WindowRectTwips current;
    current.Left = static_cast<int32_t>(left());
    current.Top = static_cast<int32_t>(top());
    current.Width = static_cast<int32_t>(width());
    current.Height = static_cast<int32_t>(height());
    if ((DisplayFlags[DisplayMaximised] != 0 || Placement().FullScreenMode() != 0) && NormalWindowRect.Width > 0
        && NormalWindowRect.Height > 0)
        current = NormalWindowRect;
    SaveMainSettings(*this, current);
    Layout.LayoutLock.set(true);
    platform::windows::setWindowState(window(), platform::windows::StateMinimized);
    hide();
    services().Media().StopAllPlayers();
    for (int i : {0, 2, 3, 4, 5})
        AppTimer[i].setEnabled(false);
    if (services().Media().ImagesPerView() > 1)
        services().Lists().StopAllFetches();
    // Only a volume the program changed is given back.
    if (SavedMasterVolume != -1)
        services().Media().ApplyMixerVolume(SavedMasterVolume);
    services().Tabs().ReleaseDocumentEvents();
    ITabsService& tabs = services().Tabs();
    for (int16_t t = 0; t < tabs.TabCount(); ++t)
        if (const int16_t browser = tabs.TabBrowserMap(t); browser >= 1)
            tabs.UnloadBrowser(browser);
    if (CbtHookActive)
        RemoveDialogHook();
    parts_->shortcuts->Detach();
    RunExitCleanup();
    DeleteRunTempPages(TempPagePrefix);
    tempPageLock_.reset();
    QCoreApplication::exit(0);
}

void frmExplorer::AppTimer_Timer(int index)
{
    ::AppTimer_Timer(*this, index);
}
