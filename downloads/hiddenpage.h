#pragma once

// A hidden browser of the background fetcher (WBBACK(i)): a page without a
// view that loads what a fetch slot asks and reports its navigations, new
// windows, completion, errors and progress. The pages are locked down: no
// script dialog, file chooser, permission, sound, download or certificate
// exception; a new window only where the owner hands a companion page.
//
// All hidden pages share one off-the-record profile of their own, attached
// to the program's network rules (proxy, offline state, content filter).
// The cookies its pages are given are mirrored, so the fetcher sends them
// with the pictures it downloads itself.
//
// A page of a site that is not this machine asks nothing of this machine,
// by any spelling or name that leads there (platform/net/thismachineguard.h;
// each refusal is logged). The window's thread never waits for a name to be
// looked up: a request to a name not known yet is refused, and the name
// looked up for the next one. So that the pages themselves load, a page's
// address is looked up before it is loaded, and a navigation of the page to
// a name not known yet waits for its lookup, then is judged and loaded.

#include "platform/win/ibrowser.h"

#include <QByteArray>
#include <QNetworkCookieJar>
#include <QString>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// The profile of every hidden page, made on first use; it lives as long as
// the process.
QWebEngineProfile* FetchProfile();
// The "Cookie" value for address from the hidden pages' cookies ("" when none).
QByteArray FetchCookieHeader(const QString& address);
// True when a page at address is on this machine (a file, or a site whose
// addresses, as looked up, are all this machine's).
bool PageOnThisMachine(const QUrl& address);

class HiddenPage : public QWebEnginePage {
public:
    struct Events {
        // A navigation of the page or one of its frames; set cancel to refuse.
        std::function<void(platform::browser::NavigationRequest&)> beforeNavigate2;
        // The page opens a window: the page to open it in, or nullptr to refuse.
        std::function<HiddenPage*()> newWindow2;
        std::function<void(const QString& url)> documentComplete;
        std::function<void(const QString& url)> navigateError;
        std::function<void(int progress, int progressMax)> progressChange;
    };

    explicit HiddenPage(QObject* parent = nullptr);
    ~HiddenPage() override;

    Events& events() { return events_; }
    // Loads the address (Navigate2 with no history entry).
    void Navigate2(const QString& url);
    void Stop();
    platform::browser::ReadyState readyState() const { return ready_; }

    // Made visible when it takes a popup (nothing shows it: it has no view).
    bool Visible = false;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    // Loads url once its name is looked up; a navigation of the page at
    // from is judged first, as the page's requests are.
    void loadWhenLookedUp(const QUrl& url, const QUrl& from);
    // A load refused: the page stays, and the owner is told it failed.
    void refuseLoad(const QUrl& url);

    Events events_;
    platform::browser::ReadyState ready_ = platform::browser::ReadyUninitialized;
    quint64 loads_ = 0;    // counts loads and stops: a lookup for an earlier one is dropped
    bool waiting_ = false; // a load waits for its lookup
    QUrl lastLoad_;        // the address the page's last load asked for
    QUrl openedBy_;        // the page that opened this one as its popup, until it loads
};
