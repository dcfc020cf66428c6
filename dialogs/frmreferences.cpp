#include "dialogs/frmreferences.h"

#include "core/fileclasses.h"
#include "core/shellnames.h"
#include "dialogs/contentpage.h"
#include "dialogs/keyboardpage.h"
#include "dialogs/optionpages.h"
#include "dialogs/proxypage.h"

using namespace platform::forms;

frmReferences::frmReferences(MainSettings& options)
    : PreferencesForm(options),
      Buttons1(cmdButton1, cmdCaption, [this](int index) { OptionsButtonPressed(index); }, 101),
      Buttons2(cmdButton2, cmdCaption2, [this](int index) { OptionsBrowsePressed(index); }, 105),
      Buttons3(cmdButton3, cmdCaption3, [this](int index) { OptionsUseCurrentPressed(index); }, 109)
{
    wireEvents();
}

frmReferences::~frmReferences() = default;

void frmReferences::wireEvents()
{
    events().load = [this] { Form_Load(); };
    // Escape and the window's close button cancel, as Cancel does.
    events().keyDown = [this](int keyCode, int) {
        if (keyCode == 27)
            CloseOptions(*this);
    };
    events().queryUnload = [this](bool& cancel, int mode) {
        if (mode == UnloadFromControlMenu) {
            cancel = true;
            CloseOptions(*this);
        }
    };
    WireOptionPages(*this);
    WireKeyboardPage(*this);
    WireProxyPage(*this);
    WireContentPage(*this);
}

void frmReferences::Form_Load()
{
    // The pages' captions in page order, then the frame's: the page list,
    // the buttons, the first page shown.
    CaptionOptionPage(*this, PageGeneral);
    CaptionOptionPage(*this, PageStartPages);
    CaptionOptionPage(*this, PageQuickLaunch);
    CaptionKeyboardPage(*this);
    CaptionProxyPage(*this);
    CaptionContentPage(*this);
    CaptionOptionPage(*this, PageCleanUp);
    LoadFrame();

    // The values, in page order but the keyboard, content and proxy pages
    // before Clean Up.
    FillOptionPage(*this, PageGeneral);
    FillOptionPage(*this, PageStartPages);
    FillOptionPage(*this, PageQuickLaunch);
    FillKeyActions(*this);
    LoadContentList(*this);
    LoadProxySettings(*this);
    FillOptionPage(*this, PageCleanUp);
    Cleanup_LabelMessage->setCaption(QString());

    // What the pages hold now is what saving leaves alone.
    RememberPageSettings(*this);

    arrangeTabOrder();

    // Filling raised the pages' change events: Apply starts disabled.
    SetApplyEnabled(false);
    SetRemoveEnabled(*this, false);
}

void frmReferences::OptionsButtonPressed(int index)
{
    switch (index) {
    case 0: ApplyAllOptions(*this); break;
    case 1: CloseOptions(*this); break;
    case 2: ApplyCurrentPage(*this); break;
    case 3: AddContentItem(*this); break;
    case 4: RemoveContentItem(*this); break;
    // The boxes' own change events enable Apply.
    case 5: QuickLaunch_TextBox[0].setText(GetSpecialFolder(4)); break;
    case 6: QuickLaunch_TextBox[1].setText(GetMailProgram()); break;
    default: break;
    }
}

void frmReferences::OptionsBrowsePressed(int index)
{
    switch (index) {
    case 0: BrowseQuickLaunch(*this, 0); break;
    case 1: BrowseQuickLaunch(*this, 1); break;
    case 2: BrowseKeyProgram(*this); break;
    case 3: SelectStartGroup(*this); break;
    default: break;
    }
}

void frmReferences::OptionsUseCurrentPressed(int index)
{
    switch (index) {
    case 0: StartPages_TextBox[0].setText(CurrentAddress); break;
    case 1: QuickLaunch_TextBox[2].setText(CurrentAddress); break;
    case 2: KeyBoard_TextBox[0].setText(CurrentAddress); break;
    default: break;
    }
    SetApplyEnabled(true);
}
