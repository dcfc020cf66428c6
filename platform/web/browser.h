#pragma once

// The browser control: a control (so a control array of them has holes,
// twips geometry, Visible, ZOrder and Tag) showing pages through the web
// engine. Every control shares one named profile, attached to the WinINet
// stand-ins (offline state, proxy, page-display options, the address filter)
// and given a handler for the program's command scheme that fails every
// request. A window that a page opens and the program leaves to the engine
// shows its pages through a gate of its own: no command address loads there
// and the address filter refuses what it lists.
//
// Engine callbacks become the events of IBrowser. The navigation gate runs
// inside the engine's own call: handlers must not delete the browser or run
// a nested event loop there; they post such work with a queued call.

#include "platform/web/selfmadehistory.h"
#include "platform/win/control.h"
#include "platform/win/ibrowser.h"

#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <vector>

class QLabel;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace platform::browser {

// The scheme local program pages send commands through ("event:...").
inline constexpr const char* kCommandScheme = "event";

// Registers the command scheme with the web engine. Must run before the
// application object exists, or the engine never shows such navigations to
// the gate; later calls do nothing.
void prepareBeforeApplication();

// True when the address uses the command scheme (compared case-blind).
bool isCommandUrl(const QString& url);

// The profile every browser control uses, created and attached on first use.
QWebEngineProfile* sharedProfile();

class BrowserPage;
class PageBridge;

class Browser : public forms::Control, public IBrowser {
public:
    // profile: the profile of the control's pages (nullptr: the shared one).
    Browser(forms::Form& form, const QString& name, int index = -1, forms::Control* container = nullptr,
            QWebEngineProfile* profile = nullptr);
    ~Browser() override;

    void navigate2(const QString& url) override;
    void stop() override;
    void refresh() override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    QString locationURL() const override;
    QString locationName() const override;
    bool busy() const override;
    ReadyState readyState() const override { return ready_; }
    bool silent() const override { return silent_; }
    void setSilent(bool silent) override { silent_ = silent; }
    void runScript(const QString& script) override;
    void evaluateScript(const QString& script, std::function<void(const QString&)> done) override;
    void evaluateWhole(const QString& script, std::function<void(const std::optional<QString>&)> done) override;
    void documentAddresses(std::function<void(const std::optional<QStringList>&)> done) override;
    void bindDocumentEvents(int maxFrames) override;
    void releaseDocumentEvents() override;
    void execWB(BrowserCommand command) override;
    int queryStatusWB(BrowserCommand command) const override;
    void printPage() override;
    void savePage(const QString& title) override;
    void findText(const QString& text, bool backward, std::function<void(int matches)> done) override;
    void focusPage() override;
    void showNotice(const QString& text) override;
    QString notice() const override;
    bool isVisible() const override { return visible(); }
    void setVisible(bool visible) override;
    QString tag() const override { return forms::Control::tag(); }
    void setTag(const QString& tag) override { forms::Control::setTag(tag); }
    void bringToFront() override;
    void place(double left, double top, double width, double height) override;

    QWebEngineView* view() const;
    QWebEnginePage* page() const;
    // The widget that receives the page's mouse and keys (once the page has
    // been shown), or the view.
    QWidget* inputWidget() const;

private:
    friend class BrowserPage;
    friend class BrowserInputFilter;
    void watchInput(QWidget* w);
    // A view that lies wholly under a visible browser stacked above it is
    // hidden (its Visible property stays as set), so neither the engine nor
    // the window draws a page nobody can see; the others show as their
    // Visible says. Run for every browser beside this one.
    void updateCoveredPages();
    // The page's bridge, made at the first bind: a page whose document
    // events nobody binds carries neither its world nor its channel.
    PageBridge& bridge();
    // Offers the engine's download to the fileDownload handler when it
    // comes from this browser's page or a window that page opened.
    void offerDownload(QWebEngineDownloadRequest* download);
    // The history changed: the record of self-made entries follows it and
    // the Back and Forward states are reported when they changed.
    void historyChanged();
    // Takes the view and its page in hand: the page's events become the
    // control's.
    void attachView();
    // Lets the page's view go (silenced, stopped unless at work), to be
    // deleted once no script dialog and no print or save holds it.
    void leaveView(QWebEngineView* left);
    // The control moves to a fresh view and page given the old page's
    // history, and lets the old one go.
    void renewView();
    // A page that prints or is saved keeps its document until the engine
    // has finished: the control leaves it for a fresh view before it loads
    // anything else.
    void leavePageAtWork();

    BrowserPage* page_ = nullptr;
    PageBridge* bridge_ = nullptr;
    ReadyState ready_ = ReadyUninitialized;
    bool silent_ = false;
    bool loading_ = false;
    QString statusText_;
    QPointer<QWidget> inputWidget_;
    QObject* inputFilter_ = nullptr;
    SelfMadeHistory selfMade_;
    bool reportedBack_ = false;
    bool reportedForward_ = false;
    QPointer<QLabel> notice_;
    // The windows the engine opened for this browser's page.
    std::vector<QPointer<QWebEnginePage>> windowPages_;
    QMetaObject::Connection downloads_;
};

} // namespace platform::browser
