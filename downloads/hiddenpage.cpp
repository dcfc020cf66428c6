#include "downloads/hiddenpage.h"

#include "platform/net/hostresolver.h"
#include "platform/net/redirectrule.h"
#include "platform/net/thismachineguard.h"
#include "platform/web/browser.h"
#include "platform/web/wininet.h"

#include <QAuthenticator>
#include <QNetworkCookie>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QTimer>
#include <QWebEngineSettings>

#include <cstdio>

namespace browser = platform::browser;

namespace {

// The hidden pages' cookies as the fetcher sends them.
class CookieMirror : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::cookiesForUrl;
    using QNetworkCookieJar::deleteCookie;
    using QNetworkCookieJar::insertCookie;
};

CookieMirror& cookieMirror()
{
    static CookieMirror* mirror = new CookieMirror;
    return *mirror;
}

// The rule of the hidden pages' requests; never waits for a lookup.
platform::net::ThisMachineGuard& fetchGuard()
{
    static platform::net::ThisMachineGuard* guard = new platform::net::ThisMachineGuard(0);
    return *guard;
}

// Why a request of a hidden page is refused ("" when it goes), logged.
QString refusal(const QUrl& requester, const QUrl& url)
{
    const QString why = fetchGuard().refusal(requester, url);
    if (!why.isEmpty())
        std::fprintf(stderr, "Z5: hidden page: %s: %s\n", qPrintable(url.toString(QUrl::FullyEncoded).left(300)),
                     qPrintable(why));
    return why;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

browser::NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return browser::NavigationKind::Link;
    case QWebEnginePage::NavigationTypeTyped:
        return browser::NavigationKind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return browser::NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward:
        return browser::NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return browser::NavigationKind::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return browser::NavigationKind::Redirect;
    default:
        return browser::NavigationKind::Other;
    }
}

} // namespace

QWebEngineProfile* FetchProfile()
{
    static QWebEngineProfile* profile = [] {
        // No storage name: off the record, nothing of the hidden pages stays on disk.
        auto* p = new QWebEngineProfile();
        platform::wininet::attachProfile(
            p, [](const platform::wininet::PageRequest& request) { return refusal(request.requester, request.url); });
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Nothing is ever saved by the engine here.
        QObject::connect(p, &QWebEngineProfile::downloadRequested, p, [](QWebEngineDownloadRequest* d) { d->cancel(); });
        QWebEngineCookieStore* store = p->cookieStore();
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, p,
                         [](const QNetworkCookie& c) { cookieMirror().insertCookie(c); });
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, p,
                         [](const QNetworkCookie& c) { cookieMirror().deleteCookie(c); });
        return p;
    }();
    return profile;
}

QByteArray FetchCookieHeader(const QString& address)
{
    QByteArray header;
    for (const QNetworkCookie& c : cookieMirror().cookiesForUrl(QUrl(address))) {
        if (!header.isEmpty())
            header += "; ";
        header += c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return header;
}

bool PageOnThisMachine(const QUrl& address)
{
    if (address.isLocalFile())
        return true;
    return platform::net::SurelyThisMachine(address.host(), [](const QString& host) {
        const auto answer = platform::net::HostResolver::known(host);
        return answer ? answer->addresses : platform::net::HostAddresses();
    });
}

HiddenPage::HiddenPage(QObject* parent) : QWebEnginePage(FetchProfile(), parent)
{
    // Set on the page, where a later change of the program's display
    // options (applied to every profile) cannot undo them.
    QWebEngineSettings* s = settings();
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    // Popups go to the slot's companion page; the owner refuses the others.
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // The fetcher gets the pictures itself, within its caps: the page
    // loads none of them.
    s->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    setAudioMuted(true);
    QObject::connect(this, &QWebEnginePage::audioMutedChanged, this, [this](bool muted) {
        if (!muted)
            setAudioMuted(true);
    });
    QObject::connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
        auto refused = error;
        refused.rejectCertificate();
    });
    QObject::connect(this, &QWebEnginePage::featurePermissionRequested, this,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(this, &QWebEnginePage::fullScreenRequested, this,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
    // No answer to a log-in: the request fails.
    QObject::connect(this, &QWebEnginePage::authenticationRequired, this,
                     [](const QUrl&, QAuthenticator* authenticator) { *authenticator = QAuthenticator(); });
    QObject::connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                     [](const QUrl&, QAuthenticator* authenticator, const QString&) { *authenticator = QAuthenticator(); });
    QObject::connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        HiddenPage* target = events_.newWindow2 ? events_.newWindow2() : nullptr;
        if (target && target != this) {
            // Its first load is this page's asking.
            target->openedBy_ = url();
            request.openIn(target);
        }
    });
    QObject::connect(this, &QWebEnginePage::loadStarted, this, [this] { ready_ = browser::ReadyLoading; });
    QObject::connect(this, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (progress > 0 && ready_ == browser::ReadyLoading)
            ready_ = browser::ReadyInteractive;
        if (events_.progressChange)
            events_.progressChange(progress, 100);
    });
    QObject::connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            loadEnded(info);
    });
}

HiddenPage::~HiddenPage()
{
    events_ = Events{};
    triggerAction(QWebEnginePage::Stop);
}

void HiddenPage::Navigate2(const QString& url)
{
    openedBy_.clear();
    const QString canonical = browser::canonicalUrl(url);
    if (canonical.isEmpty())
        return;
    // The address the fetcher was given is judged as its own: no page asks for it.
    const QUrl address(canonical);
    loadWhenLookedUp(address, address);
}

void HiddenPage::loadWhenLookedUp(const QUrl& url, const QUrl& from)
{
    const quint64 load = ++loads_;
    ask_ = Ask::Waiting;
    afterEnd_ = nullptr;
    ready_ = browser::ReadyLoading;
    // Offline nothing is looked up: the load is refused as every request is.
    if (!isWebAddress(url) || platform::wininet::isOffline() || platform::net::HostResolver::known(url.host())) {
        loadWhenIdle(url, load, true);
        return;
    }
    platform::net::HostResolver::lookup(url.host(), this, [this, load, url, from](const platform::net::HostAnswer&) {
        if (load != loads_)
            return;
        if (!refusal(from, url).isEmpty()) {
            refuseLoad(url);
            return;
        }
        loadWhenIdle(url, load, true);
    });
}

void HiddenPage::loadWhenIdle(const QUrl& url, quint64 load, bool stop)
{
    // Never from inside the engine's call (a navigation being judged).
    QTimer::singleShot(0, this, [this, url, load, stop] {
        if (load != loads_)
            return;
        // isLoading() turns as the engine's state does; loadingChanged
        // follows from the event loop. While it is on, the end of what the
        // engine loads is still to be reported.
        if (!isLoading()) {
            startLoad(url, load);
            return;
        }
        const quint64 wait = ++waits_;
        afterEnd_ = [this, url, load, stop] { loadWhenIdle(url, load, stop); };
        if (stop)
            triggerAction(QWebEnginePage::Stop);
        // A page whose script never yields never answers the stop: past a
        // while the load goes all the same, folded into what the engine
        // loads (a page of another site is shown by another process).
        QTimer::singleShot(kEndWaitMs, this, [this, url, load, wait] {
            if (load != loads_ || wait != waits_ || !afterEnd_)
                return;
            afterEnd_ = nullptr;
            startLoad(url, load);
        });
    });
}

void HiddenPage::startLoad(const QUrl& url, quint64 load)
{
    // Ends reported before this mark, even after the engine stopped
    // loading, are of earlier loads: they go ahead of it, and what the
    // engine reports of this load comes after it.
    ask_ = Ask::Started;
    started_ = url;
    folded_ = isLoading();
    QTimer::singleShot(0, this, [this, load, loads = !url.isEmpty()] {
        if (load == loads_ && ask_ == Ask::Started)
            ask_ = loads ? Ask::Loading : Ask::None;
    });
    if (!url.isEmpty())
        QWebEnginePage::load(url);
}

void HiddenPage::loadEnded(const QWebEngineLoadingInfo& info)
{
    if (afterEnd_) {
        const auto next = std::move(afterEnd_);
        afterEnd_ = nullptr;
        next();
    }
    const QString address = info.url().toString(QUrl::FullyEncoded);
    const bool succeeded = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    switch (ask_) {
    case Ask::Waiting:
    case Ask::Started:
        // What a newer load or Stop superseded: not its end.
        return;
    case Ask::Loading:
        if (folded_ && info.url() != lastLoad_) {
            // Started within another load, the load is still under way when
            // that one ends, and the engine will not report it: it is
            // started again on its own.
            ask_ = Ask::Waiting;
            loadWhenIdle(started_, loads_, true);
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == 0 && retried_ != loads_) {
            // Ended with no error of its own (no network, certificate or
            // HTTP failure), the load was dropped by the engine while it
            // settled what the page was doing (a navigation of its own,
            // just stopped): it is asked once more.
            retried_ = loads_;
            ask_ = Ask::Waiting;
            loadWhenIdle(started_, loads_, false);
            return;
        }
        // The load's end. Stopped by the engine, not by the owner (a
        // download, a refused or cancelled navigation), it is an error.
        ask_ = Ask::None;
        ready_ = browser::ReadyComplete;
        if (succeeded && events_.documentComplete)
            events_.documentComplete(address);
        else if (!succeeded && events_.navigateError)
            events_.navigateError(address);
        return;
    case Ask::None:
        // A navigation of the page's own.
        ready_ = browser::ReadyComplete;
        if (succeeded && events_.documentComplete)
            events_.documentComplete(address);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && events_.navigateError)
            events_.navigateError(address);
        return;
    }
}

void HiddenPage::Stop()
{
    const quint64 load = ++loads_;
    ask_ = Ask::Waiting;
    afterEnd_ = nullptr;
    if (ready_ == browser::ReadyLoading || ready_ == browser::ReadyInteractive)
        ready_ = browser::ReadyComplete;
    triggerAction(QWebEnginePage::Stop);
    loadWhenIdle(QUrl(), load, true);
}

bool HiddenPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    browser::NavigationRequest request;
    request.url = url.toString(QUrl::FullyEncoded);
    request.topLevel = isMainFrame;
    request.pageUrl = this->url().toString(QUrl::FullyEncoded);
    request.userInitiated = type == NavigationTypeLinkClicked;
    request.kind = kindOf(type);
    // The program's command scheme never loads here, nor what the content filter refuses.
    if (browser::isCommandUrl(request.url) || platform::wininet::refusesAddress(request.url))
        return false;
    if (events_.beforeNavigate2)
        events_.beforeNavigate2(request);
    if (request.cancel)
        return false;
    // A navigation of the page or a frame that the fetcher did not start
    // itself is judged here, before it leaves: the engine follows a
    // redirect before it asks the request rule. A redirect comes from the
    // address loaded last; anything else from the page shown.
    if (isWebAddress(url) && type != NavigationTypeTyped) {
        const QUrl from = isMainFrame && !openedBy_.isEmpty() ? openedBy_
                          : isMainFrame && type == NavigationTypeRedirect ? lastLoad_
                                                                          : this->url();
        if (isMainFrame && !platform::net::HostResolver::known(url.host())) {
            // It goes once the name is looked up and the page may go there.
            loadWhenLookedUp(url, from);
            return false;
        }
        if (!refusal(from, url).isEmpty()) {
            if (isMainFrame)
                refuseLoad(url);
            return false;
        }
    }
    if (isMainFrame) {
        lastLoad_ = url;
        openedBy_.clear();
    }
    return true;
}

void HiddenPage::refuseLoad(const QUrl& url)
{
    const quint64 load = ++loads_;
    ask_ = Ask::Waiting;
    afterEnd_ = nullptr;
    ready_ = browser::ReadyComplete;
    // Told from the event loop, not from inside the engine's call.
    QTimer::singleShot(0, this, [this, load, address = url.toString(QUrl::FullyEncoded)] {
        if (load == loads_ && events_.navigateError)
            events_.navigateError(address);
    });
    // The end the engine reports of the refused navigation is not reported again.
    loadWhenIdle(QUrl(), load, false);
}

QWebEnginePage* HiddenPage::createWindow(WebWindowType)
{
    return nullptr;
}
