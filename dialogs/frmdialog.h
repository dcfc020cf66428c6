#pragma once

// The input dialog: one small modal window for the five questions of
// InputDialogMode, put to it when it is made: an address or a file to open,
// a folder whose files go to a list, addresses typed into a list, the name
// and folder of a favorite, the name and comment of a web snippet. Its
// answer (and the folders it remembers) stay after the window has gone.

#include "contracts/dialogs.h"
#include "core/skinnedbutton.h"
#include "platform/win/checkbox.h"
#include "platform/win/controlarray.h"
#include "platform/win/controls.h"
#include "platform/win/form.h"
#include "platform/win/textbox.h"

#include <QString>

#include <array>
#include <cstdint>

class ServiceSet;

// The page that opens an address as a web folder: the address
// JSON-encoded into its one script and HTML-escaped into its markup.
QString WebFolderPageHtml(const QString& url);
// The text of an address for a script string: quotes, backslashes, "<",
// ">", "&", control and line-separator characters as \u escapes.
QString ScriptStringLiteral(const QString& text);

// A sub-folder name of the Favorites folder as a path below it; "" when the
// name leaves it (".." or a link that points outside).
QString FolderBelow(const QString& root, const QString& subFolder);

class frmDialog : public platform::forms::Form {
public:
    // lastFolders: the remembered folders (7 the Open dialog's and the
    // picked favorite folder's, 1-8 kept in the settings).
    frmDialog(ServiceSet& services, std::array<QString, 9>& lastFolders, InputDialogRequest request);

    // The mode's answer for button 0 (OK or Add) or 1 (Cancel or Close).
    void DialogButtonPressed(int16_t index);
    void DialogBrowsePressed();
    // Writes the web-folder page for url; its path.
    QString BuildWebFolderPage(const QString& url);
    void SetDialogOKEnabled(bool enabled);

    // The window hid itself with an answer (it stays open after each
    // address added, and after a favorite or snippet name it refused).
    bool answered() const { return answered_; }
    // What the dialog answered; the empty answer until it closed with one.
    const InputDialogAnswer& answer() const { return answer_; }

    platform::forms::ControlArray<platform::forms::Label> Label1;
    platform::forms::ControlArray<platform::forms::TextBox> Text1;
    platform::forms::CheckBox Check1;
    platform::forms::ControlArray<platform::forms::PictureBox> cmdButton1;
    platform::forms::ControlArray<platform::forms::Label> cmdCaption;
    // The browse button (one element).
    platform::forms::ControlArray<platform::forms::PictureBox> cmdButton2;
    platform::forms::ControlArray<platform::forms::Image> XPSepLine;

private:
    void Form_Load();
    void layoutTwoRows();
    void finish();
    void openAnswer();
    void folderAnswer();
    void addressAnswer();
    void favoriteAnswer();
    void snippetAnswer();

    ServiceSet& services_;
    std::array<QString, 9>& lastFolders_;
    const InputDialogRequest request_;
    InputDialogAnswer answer_;
    platform::forms::ControlArray<platform::forms::Label> noCaptions_;
    SkinnedButtonFamily buttons_;
    SkinnedButtonFamily browse_;
    bool answered_ = false;
    bool enterPressed_ = false; // Enter went down in a box
};
