#pragma once

// What the chrome shows of the current tab: window caption, status line,
// address box, tab number, Back and Forward, and the tab buttons' pictures,
// colours, captions and tooltips.

#include "platform/win/controlarray.h"
#include "platform/win/controls.h"
#include "platform/win/form.h"
#include "platform/win/textbox.h"

#include <QString>

class ServiceSet;
class TabBrowsing;
class TabStrip;
struct ExplorerState;

// The controls of the window the display draws on.
struct CurrentTabControls {
    platform::forms::Form& window; // its caption
    platform::forms::TextBox& address;
    platform::forms::TextBox& status;
    platform::forms::TextBox& tabNumber;
    // Back, Forward, Refresh and Up of the navigation buttons (cmdWBControl).
    platform::forms::ControlArray<platform::forms::Image>& navButtons;
    // The tab strip's buttons (cmdTabNum), its close button and the count
    // label at its end.
    platform::forms::ControlArray<platform::forms::PictureBox>& tabButtons;
    platform::forms::PictureBox& closeButton;
    platform::forms::Label& tabCount;
};

class CurrentTabDisplay {
public:
    // The window's state gives the bar flags and the strip's offset and
    // shown buttons; the media name the special folders.
    CurrentTabDisplay(const CurrentTabControls& controls, ExplorerState& state, TabBrowsing& tabs, TabStrip& strip,
                      const ServiceSet& services);

    void RefreshCurrentTabChrome();
    void ShowCurrentTabNumber();
    void RefreshBackForwardButtons();
    void UpdateFormCaption();
    void ShowAddressOfUrl();
    void RefreshTabButtons(bool hideExtra);
    void UpdateTabTitle(int button);
    void ShowTabCount(int count);
    void SetBackButtonState(bool enabled);
    void SetForwardButtonState(bool enabled);
    // Close All: one empty button, an empty address and tab number 1.
    void ResetForCloseAll();

    // The text a tab button shows for a title: 12 characters whole, longer
    // ones cut to 11 and " ...".
    static QString ButtonCaption(const QString& title);
    // The address box text of an address: files as local paths.
    static QString DisplayAddress(const QString& url);

private:
    int currentBrowser() const;
    // Puts the current tab's address into the address box, unless the user
    // is typing there for this tab: what he typed stays his until he sends
    // it or the box shows another tab. An address put into the box while it
    // holds the focus is selected whole, as the box selects its text when
    // it gets the focus, so that typing replaces it.
    void putAddress(const QString& address);
    // Back or Forward in its normal or disabled picture.
    void setNavButtonPicture(int index, bool enabled);

    CurrentTabControls c_;
    ExplorerState& st_;
    TabBrowsing& tabs_;
    TabStrip& strip_;
    const ServiceSet& services_;
    // The browser whose address the box was last given.
    int addressBrowser_ = -1;
};
