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
#include <QWebEngineLoadingInfo>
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
    // Loads the address (Navigate2 with no history entry). What the page
    // was loading is stopped first and its end not reported (a page whose
    // script does not yield is left after a few seconds all the same). The
    // load asked is reported once: documentComplete, or navigateError when
    // it fails or the engine ends it without a page (a download, a
    // refusal). A load the engine drops with no error of its own, as it
    // settles a navigation of the page's that was just stopped, is asked
    // once more. A later Navigate2 or Stop supersedes it, unreported.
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
    // The engine reports one end (loadingChanged) for all the loads it runs
    // back to back: a load started while another is under way is folded
    // into it, and when the earlier one ends first the later one's end is
    // never reported. So a load of this page starts once the engine has
    // ended what it was loading, and the ends reported meanwhile belong to
    // what the load superseded. When the engine does not end it within
    // kEndWaitMs, the load is folded in all the same, and started again on
    // its own should the other one's end come first.
    enum class Ask {
        None,    // no load of this page under way: the ends are the page's own navigations'
        Waiting, // a load (or Stop) waits for its lookup or for the engine to end what it loads
        Started, // the engine was given the load; the ends reported before it are earlier ones
        Loading, // the next end reported is the load's
    };

    // Loads url once its name is looked up; a navigation of the page at
    // from is judged first, as the page's requests are.
    void loadWhenLookedUp(const QUrl& url, const QUrl& from);
    // A load refused: the page stays, and the owner is told it failed.
    void refuseLoad(const QUrl& url);
    // From the event loop: once the engine loads nothing (stopping it first
    // when stop), loads url (nothing when empty) as load number load.
    void loadWhenIdle(const QUrl& url, quint64 load, bool stop);
    // Gives the engine the load (none when url is empty).
    void startLoad(const QUrl& url, quint64 load);
    // An end of loading reported by the engine.
    void loadEnded(const QWebEngineLoadingInfo& info);

    Events events_;
    platform::browser::ReadyState ready_ = platform::browser::ReadyUninitialized;
    quint64 loads_ = 0;    // counts loads and stops: a lookup or wait for an earlier one is dropped
    Ask ask_ = Ask::None;
    std::function<void()> afterEnd_; // the wait for the engine's next end, if any
    quint64 waits_ = 0;              // counts those waits
    QUrl started_;                   // the address last given to the engine
    bool folded_ = false;            // ... while it still loaded another
    quint64 retried_ = 0;            // the load asked once more after the engine dropped it
    // How long a load waits for the engine to end what it loads.
    static constexpr int kEndWaitMs = 5000;
    QUrl lastLoad_;        // the address the page's last load asked for
    QUrl openedBy_;        // the page that opened this one as its popup, until it loads
};
