#pragma once

// The preferences and dialogs of one window, served to the other
// subsystems as the dialogs service: the preferences window (built anew for
// each opening, shown modally, unloaded when it has hidden itself), the
// rewriting of the content-filter list and the input dialog.

#include "contracts/dialogs.h"

struct MainSettings;
class ServiceSet;

namespace platform::forms {
class Form;
}

class DialogsService : public IDialogsService {
public:
    // owner: the window the input dialog is modal over. options: the
    // window's in-memory options, which the preferences show and change and
    // whose remembered folders the input dialog uses. The window, its
    // options and the set outlive the service.
    DialogsService(platform::forms::Form& owner, MainSettings& options, ServiceSet& services);

    // The browser's list (FilterList) written again: a new data file and code.
    void SaveContentList() override;
    void ShowReferences() override;
    // The input dialog, modal over the window. Asked through the prompt
    // seam (kind "input", the heading as title, the first box's text): an
    // answer's texts fill the boxes (for Open and AddFolderFiles the second
    // text "1" ticks the box; for AddUrls each text is one address added)
    // and press OK; a dialog its answer leaves open is cancelled.
    InputDialogAnswer ShowInputDialog(const InputDialogRequest& request) override;

private:
    platform::forms::Form& owner_;
    MainSettings& options_;
    ServiceSet& services_;
};
