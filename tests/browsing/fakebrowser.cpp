#include "tests/browsing/fakebrowser.h"

#include <QTimer>

#include <utility>

namespace platform::browser {

FakeBrowser::~FakeBrowser()
{
    answers_.reset();
    for (auto& done : std::exchange(openQuestions_, {}))
        if (done)
            done(QString());
}

void FakeBrowser::evaluateScript(const QString& script, std::function<void(const QString&)> done)
{
    scripts << script;
    if (asked)
        asked(static_cast<int>(scripts.size()));
    if (!answerAfterMs) {
        if (done)
            done(scriptAnswer ? scriptAnswer(script) : QString());
        return;
    }
    const size_t slot = openQuestions_.size();
    openQuestions_.push_back(std::move(done));
    QTimer::singleShot(*answerAfterMs, answers_.get(), [this, slot, script] {
        if (auto answer = std::exchange(openQuestions_[slot], nullptr))
            answer(scriptAnswer ? scriptAnswer(script) : QString());
    });
}

void FakeBrowser::navigate2(const QString& url)
{
    navigated << url;
    newPage();
    if (holdNavigation) {
        state = ReadyLoading;
        return;
    }
    location = canonicalUrl(url);
    state = ReadyComplete;
}

int FakeBrowser::queryStatusWB(BrowserCommand) const
{
    return commandStatus;
}

bool FakeBrowser::gate(const QString& url, bool topLevel, const QString& pageUrl, NavigationKind kind)
{
    NavigationRequest r;
    r.url = url;
    r.topLevel = topLevel;
    r.pageUrl = pageUrl.isNull() ? location : pageUrl;
    r.kind = kind;
    if (browserEvents().beforeNavigate2) {
        try {
            browserEvents().beforeNavigate2(r);
        } catch (...) {
            r.cancel = true;
        }
    }
    return !r.cancel;
}

NewWindowRequest FakeBrowser::requestWindow(const QString& url, bool userInitiated)
{
    NewWindowRequest r;
    r.url = url;
    r.userInitiated = userInitiated;
    if (browserEvents().newWindow2)
        browserEvents().newWindow2(r);
    return r;
}

} // namespace platform::browser
