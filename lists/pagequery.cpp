#include "lists/pagequery.h"

#include "contracts/tabs.h"
#include "core/globals.h"
#include "core/language.h"
#include "core/messagebox.h"
#include "platform/win/delay.h"

#include <QCoreApplication>
#include <QTimer>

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

namespace {

// Told from the event loop, once the command that asked has ended, unless
// the window is closing by then.
void tellUnanswered(const char* key, const char* english)
{
    const QString text = GetLangString(QStringLiteral("MESSAGE"), QLatin1String(key), QLatin1String(english));
    QTimer::singleShot(0, qApp, [text] {
        if (CloseRequested == 0)
            ShowMessage(text, 1, 0);
    });
}

} // namespace

void TellPageAnswerUnread()
{
    tellUnanswered("9168", "The answer of the page could not be read whole, so nothing was taken from it.");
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
    const bool arrived = platform::WaitUntil([this, &answer] { return answer->arrived || gone(); }, limitMs);
    if (gone())
        return std::nullopt;
    if (!arrived)
        tellUnanswered("9167", "The page did not answer in time, so nothing was taken from it.");
    else if (!answer->text)
        TellPageAnswerUnread();
    return arrived ? answer->text : std::nullopt;
}
