#include "dialogs/dialogsservice.h"

#include "contracts/services.h"
#include "core/contentfilter.h"
#include "core/globals.h"
#include "core/mainsettings.h"
#include "dialogs/frmdialog.h"
#include "dialogs/frmreferences.h"
#include "platform/win/ibrowser.h"
#include "platform/win/prompt.h"

DialogsService::DialogsService(platform::forms::Form& owner, MainSettings& options, ServiceSet& services)
    : owner_(owner), options_(options), services_(services)
{
}

void DialogsService::SaveContentList()
{
    ::SaveContentList(ContentListEntries(FilterList));
}

void DialogsService::ShowReferences()
{
    frmReferences window(options_);
    // The buttons that take the current page read its address.
    const platform::browser::IBrowser* current = services_.Tabs().CurrentBrowser();
    window.CurrentAddress = current ? current->locationURL() : QString();
    window.showModal();
    window.unload();
}

InputDialogAnswer DialogsService::ShowInputDialog(const InputDialogRequest& request)
{
    frmDialog dialog(services_, options_.LastFolders, request);
    dialog.load();
    platform::prompt::Prompt prompt;
    prompt.kind = QStringLiteral("input");
    prompt.title = dialog.Label1[1].caption();
    prompt.text = dialog.Text1[0].text();
    bool shown = false;
    const platform::prompt::Answer answer = platform::prompt::ask(prompt, [&] {
        shown = true;
        dialog.showModal(&owner_);
        return platform::prompt::Answer{};
    });
    if (!shown) {
        QStringList texts = answer.paths;
        if (texts.isEmpty() && !answer.text.isEmpty())
            texts << answer.text;
        if (!answer.accepted) {
            dialog.DialogButtonPressed(1);
        } else if (request.mode == InputDialogMode::AddUrls) {
            for (const QString& address : texts) {
                dialog.Text1[0].setText(address);
                dialog.DialogButtonPressed(0);
            }
            dialog.DialogButtonPressed(1);
        } else {
            dialog.Text1[0].setText(texts.value(0));
            if (request.mode == InputDialogMode::Open || request.mode == InputDialogMode::AddFolderFiles)
                dialog.Check1.setValue(texts.value(1) == QLatin1String("1") ? 1 : 0);
            else if (texts.size() > 1)
                dialog.Text1[1].setText(texts[1]);
            dialog.DialogButtonPressed(0);
            if (!dialog.answered())
                dialog.DialogButtonPressed(1);
        }
    }
    const InputDialogAnswer result = dialog.answer();
    dialog.unload();
    return result;
}
