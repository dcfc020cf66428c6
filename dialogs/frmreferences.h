#pragma once

// The preferences window: its form (the frame and the controls of the seven
// pages) put together with the pages' modules, which caption, fill, check
// and save the pages, and the actions of its skinned buttons.
//
// Each opening builds a new window, which reads the current values again;
// the caller shows it modally and unloads it when it has hidden itself.

#include "core/skinnedbutton.h"
#include "dialogs/preferencesform.h"

class frmReferences : public PreferencesForm {
public:
    // options: see PreferencesForm.
    explicit frmReferences(MainSettings& options);
    ~frmReferences() override;

    void Form_Load();
    // The actions of the three skinned button arrays.
    void OptionsButtonPressed(int index);
    void OptionsBrowsePressed(int index);
    void OptionsUseCurrentPressed(int index);

    // The skinned buttons' handlers: one family per array.
    SkinnedButtonFamily Buttons1;
    SkinnedButtonFamily Buttons2;
    SkinnedButtonFamily Buttons3;

private:
    void wireEvents();
};
