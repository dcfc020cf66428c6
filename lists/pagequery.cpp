#include "lists/pagequery.h"

#include "contracts/tabs.h"
#include "core/globals.h"
#include "platform/win/delay.h"

AskedPage AskedPage::OfCurrentTab(const ITabCommands& tabs)
{
    AskedPage page;
    page.browser_ = tabs.CurrentBrowser();
    if (page.browser_) {
        page.tenancy_ = page.browser_->tenancy();
        page.address_ = page.browser_->locationURL();
        page.title_ = tabs.TabTitle(tabs.CurrentTab());
    }
    return page;
}

bool AskedPage::gone() const
{
    return !browser_ || tenancy_.expired() || CloseRequested != 0;
}

std::optional<QString> AskedPage::ask(const QString& script, int limitMs) const
{
    if (gone())
        return std::nullopt;
    struct Answer {
        bool arrived = false;
        std::optional<QString> text;
    };
    // The answer may come after the wait has given up: it lands here unseen.
    auto answer = std::make_shared<Answer>();
    browser_->evaluateWhole(script, [answer](const std::optional<QString>& text) {
        answer->text = text;
        answer->arrived = true;
    });
    if (!platform::WaitUntil([this, &answer] { return answer->arrived || gone(); }, limitMs) || gone())
        return std::nullopt;
    return answer->text;
}
