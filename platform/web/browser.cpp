#include "platform/web/browser.h"

#include "platform/web/pagebridge.h"
#include "platform/web/pagework.h"
#include "platform/win/filedialogs.h"
#include "platform/win/prompt.h"
#include "platform/web/wininet.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDataStream>
#include <QDialog>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform::browser {

namespace {

// The command scheme's backstop: a request that reaches the network side
// (the gate cancels every navigation to it) fails.
class FailingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationKind::Link;
    case QWebEnginePage::NavigationTypeTyped: return NavigationKind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationKind::Form;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationKind::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationKind::Redirect;
    default: return NavigationKind::Other;
    }
}

// A page whose scripts' dialogs (alert, confirm, prompt) are the engine's:
// each runs a modal loop inside the engine's call, as a child of the page's
// view. The page and its view must outlive that loop, so a view let go
// meanwhile (its tab closed, its window closed by the page's opener) has
// its dialog cancelled and goes once the dialog has returned.
class ScriptDialogPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    bool inScriptDialog() const { return dialogs_ > 0; }
    // Runs the work (which lets the view go) now, or cancels the page's
    // dialog and runs it once the dialog has returned.
    void whenNoScriptDialog(std::function<void()> work)
    {
        if (dialogs_ == 0) {
            work();
            return;
        }
        afterDialogs_.push_back(std::move(work));
        if (QWebEngineView* view = QWebEngineView::forPage(this))
            for (QDialog* dialog : view->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
                dialog->reject();
    }

protected:
    // Whether the page's scripts may show dialogs now.
    virtual bool showsScriptDialogs() const { return true; }

    void javaScriptAlert(const QUrl& origin, const QString& msg) override
    {
        if (showsScriptDialogs())
            inDialog([&] {
                QWebEnginePage::javaScriptAlert(origin, msg);
                return true;
            });
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override
    {
        return showsScriptDialogs() && inDialog([&] { return QWebEnginePage::javaScriptConfirm(origin, msg); });
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def, QString* result) override
    {
        return showsScriptDialogs()
               && inDialog([&] { return QWebEnginePage::javaScriptPrompt(origin, msg, def, result); });
    }

private:
    bool inDialog(const std::function<bool()>& run)
    {
        ++dialogs_;
        const bool answer = run();
        if (--dialogs_ == 0) {
            // The work posts the view's deletion, which takes this page
            // along once the engine's call has returned.
            for (auto& work : std::exchange(afterDialogs_, {}))
                work();
        }
        return answer;
    }

    int dialogs_ = 0;
    std::vector<std::function<void()>> afterDialogs_;
};

// A page of a window the engine opens for a page (no control of the
// program holds it): its gate lets no command load and refuses what the
// address filter lists; the windows it would open in turn are refused.
class WindowPage : public ScriptDialogPage {
public:
    using ScriptDialogPage::ScriptDialogPage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        const QString text = url.toString(QUrl::FullyEncoded);
        return !isCommandUrl(text) && !wininet::refusesAddress(text);
    }
};

// The addresses of a document and of its frames, walked from the main frame
// in the program's own script world; null when a frame cannot be read.
const char kDocumentAddressesScript[] =
    "(function(){var out=[];"
    "function walk(w){var href;try{href=String(w.location.href);}catch(e){return false;}out.push(href);"
    "for(var i=0;i<w.frames.length;i++){if(!walk(w.frames[i]))return false;}return true;}"
    "return walk(window)?JSON.stringify(out):null;})()";

int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

void prepareBeforeApplication()
{
    static bool done = false;
    if (done || QCoreApplication::instance())
        return;
    done = true;
    QWebEngineUrlScheme scheme(kCommandScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool isCommandUrl(const QString& url)
{
    return url.startsWith(QLatin1String(kCommandScheme) + QLatin1Char(':'), Qt::CaseInsensitive);
}

QWebEngineProfile* sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("Z5"), qApp);
        if (QWebEngineUrlScheme::schemeByName(kCommandScheme).name() == kCommandScheme)
            profile->installUrlSchemeHandler(kCommandScheme, new FailingSchemeHandler(profile));
        wininet::attachProfile(profile);
    }
    return profile;
}

// The page of a browser control: the gate and the scripted dialogs.
class BrowserPage : public ScriptDialogPage {
public:
    BrowserPage(Browser& owner, QWebEngineProfile* profile, QObject* parent)
        : ScriptDialogPage(profile ? profile : sharedProfile(), parent), owner_(&owner)
    {
    }
    // The control is gone; the page waits for its view's deletion.
    void detach() { owner_ = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        NavigationRequest request;
        request.url = url.toString(QUrl::FullyEncoded);
        request.topLevel = isMainFrame;
        request.pageUrl = this->url().toString(QUrl::FullyEncoded);
        request.userInitiated = type == NavigationTypeLinkClicked;
        request.kind = kindOf(type);
        if (!owner_)
            return false;
        if (auto& handler = owner_->browserEvents().beforeNavigate2) {
            // A gate that fails refuses.
            try {
                handler(request);
            } catch (...) {
                request.cancel = true;
            }
        }
        if (isCommandUrl(request.url))
            return false; // a command never loads
        return !request.cancel;
    }

    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

    bool showsScriptDialogs() const override { return owner_ && !owner_->silent(); }

private:
    Browser* owner_;
};

// Mouse presses and focus of the widget that takes the page's input: the
// engine gives it to a child of the view, never to the view itself.
class BrowserInputFilter : public QObject {
public:
    explicit BrowserInputFilter(Browser& owner) : owner_(&owner) {}
    void detach() { owner_ = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!owner_)
            return false;
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                owner_->watchInput(w);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched != owner_->view()) {
                owner_->selfMade_.userActed(*owner_->page_->history());
                const int code = buttonCode(static_cast<QMouseEvent*>(event)->button());
                if (code && owner_->browserEvents().mouseDown)
                    owner_->browserEvents().mouseDown(code);
            }
            break;
        case QEvent::KeyPress:
            if (watched != owner_->view())
                owner_->selfMade_.userActed(*owner_->page_->history());
            break;
        case QEvent::Resize:
            if (watched == owner_->view() && owner_->notice_)
                owner_->notice_->setGeometry(owner_->view()->rect());
            break;
        case QEvent::FocusIn:
            if (owner_->browserEvents().gotFocus)
                owner_->browserEvents().gotFocus();
            break;
        default:
            break;
        }
        return false;
    }

private:
    Browser* owner_;
};

namespace {

// A browser's view holds its page before the control first shows it: a
// view shown without a page makes one of the engine's default profile,
// and that profile then stays for the whole run beside the shared one.
QWebEngineView* viewWithPage(Browser& owner, QWebEngineProfile* profile, QWidget* parent)
{
    auto* view = new QWebEngineView(parent);
    view->setPage(new BrowserPage(owner, profile, view));
    return view;
}

} // namespace

Browser::Browser(forms::Form& form, const QString& name, int index, forms::Control* container, QWebEngineProfile* profile)
    : forms::Control(form, viewWithPage(*this, profile, parentWidgetFor(form, container)), name, index, container)
{
    attachView();
}

void Browser::attachView()
{
    QWebEngineView* v = view();
    page_ = static_cast<BrowserPage*>(v->page());
    inputFilter_ = new BrowserInputFilter(*this);
    inputFilter_->setParent(v);
    v->installEventFilter(inputFilter_);
    for (QObject* child : v->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            watchInput(w);

    QObject::connect(page_, &QWebEnginePage::loadStarted, v, [this] {
        newPage();
        showNotice(QString());
        ready_ = ReadyLoading;
        loading_ = true;
        if (browserEvents().downloadBegin)
            browserEvents().downloadBegin();
    });
    QObject::connect(page_, &QWebEnginePage::loadProgress, v, [this](int progress) {
        if (loading_ && progress > 0)
            ready_ = ReadyInteractive;
        if (browserEvents().progressChange)
            browserEvents().progressChange(progress, 100);
    });
    QObject::connect(page_, &QWebEnginePage::loadFinished, v, [this](bool) {
        ready_ = ReadyComplete;
        loading_ = false;
        if (browserEvents().downloadComplete)
            browserEvents().downloadComplete();
        if (browserEvents().documentComplete)
            browserEvents().documentComplete(locationURL(), true);
    });
    QObject::connect(page_, &QWebEnginePage::urlChanged, v, [this] { historyChanged(); });
    QObject::connect(page_, &QWebEnginePage::loadFinished, v, [this] { historyChanged(); });
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, v,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus)
                             return;
                         ready_ = ReadyComplete;
                         loading_ = false;
                         if (browserEvents().pageProcessEnded)
                             browserEvents().pageProcessEnded();
                     });
    downloads_ = QObject::connect(page_->profile(), &QWebEngineProfile::downloadRequested, v,
                                  [this](QWebEngineDownloadRequest* d) { offerDownload(d); });
    QObject::connect(page_, &QWebEnginePage::selectionChanged, v, [this] {
        if (browserEvents().commandStateChange)
            browserEvents().commandStateChange(CmdStateUpdate, true);
    });
    QObject::connect(page_, &QWebEnginePage::titleChanged, v, [this](const QString& title) {
        if (browserEvents().titleChange)
            browserEvents().titleChange(title);
    });
    QObject::connect(page_, &QWebEnginePage::linkHovered, v, [this](const QString& url) {
        if (url == statusText_)
            return;
        statusText_ = url;
        if (browserEvents().statusTextChange)
            browserEvents().statusTextChange(url);
    });
    QObject::connect(page_, &QWebEnginePage::windowCloseRequested, v, [this] {
        bool cancel = true;
        if (browserEvents().windowClosing)
            browserEvents().windowClosing(cancel);
    });
    QObject::connect(page_, &QWebEnginePage::geometryChangeRequested, v, [this](const QRect&) {
        if (browserEvents().windowSetRect)
            browserEvents().windowSetRect();
    });
    QObject::connect(page_, &QWebEnginePage::newWindowRequested, v, [this](QWebEngineNewWindowRequest& request) {
        NewWindowRequest r;
        r.url = request.requestedUrl().toString(QUrl::FullyEncoded);
        r.userInitiated = request.isUserInitiated();
        if (browserEvents().newWindow2) {
            try {
                browserEvents().newWindow2(r);
            } catch (...) {
                r.cancel = true;
            }
        }
        if (r.cancel)
            return;
        if (r.adopt) {
            if (auto* target = dynamic_cast<Browser*>(r.adopt))
                request.openIn(target->page());
            return;
        }
        // Left to the engine: a window of its own, which goes with the
        // browser's window.
        auto* window = new QWebEngineView(widget()->window());
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* page = new WindowPage(page_->profile(), window);
        window->setPage(page);
        std::erase_if(windowPages_, [](const QPointer<QWebEnginePage>& p) { return !p; });
        windowPages_.emplace_back(page);
        QObject::connect(page, &QWebEnginePage::windowCloseRequested, window, [page, window] {
            page->whenNoScriptDialog([w = QPointer<QWidget>(window)] {
                if (w)
                    w->close();
            });
        });
        request.openIn(page);
        window->resize(800, 600);
        window->show();
    });
}

Browser::~Browser()
{
    // The events go with the control; the page may still report while its
    // view waits for deletion.
    browserEvents() = BrowserEvents{};
    leaveView(view());
    leaveWidgetToSubclass();
}

void Browser::leaveView(QWebEngineView* left)
{
    if (bridge_)
        bridge_->events() = {};
    bridge_ = nullptr;
    static_cast<BrowserInputFilter*>(inputFilter_)->detach();
    page_->detach();
    page_->disconnect(left);
    QObject::disconnect(downloads_);
    // Nothing keeps playing or loading while the view waits for deletion;
    // a page that prints or is saved is not stopped, which would break the
    // engine's work (and the engine with it).
    page_->setAudioMuted(true);
    if (!pagework::busy(left))
        page_->triggerAction(QWebEnginePage::Stop);
    // A script's dialog open on the page keeps the view (and the page, its
    // child) until the dialog, cancelled now, has returned; a print or save
    // keeps it until the engine has finished with the page.
    page_->whenNoScriptDialog([view = QPointer<QWebEngineView>(left)] {
        if (view)
            pagework::letGo(view);
    });
}

void Browser::renewView()
{
    QByteArray history;
    {
        QDataStream out(&history, QIODevice::WriteOnly);
        out << *page_->history();
    }
    // The fresh view takes the old one's place in the stack of views first.
    QWebEngineView* old = view();
    replaceWidget(viewWithPage(*this, page_->profile(), old->parentWidget()));
    leaveView(old);
    notice_.clear();
    inputWidget_.clear();
    ready_ = ReadyUninitialized;
    loading_ = false;
    statusText_.clear();
    attachView();
    // The history comes along, and with it the record of its self-made
    // entries; the fresh page loads the current entry again.
    QDataStream in(history);
    in >> *page_->history();
    historyChanged();
    updateCoveredPages();
}

QWebEngineView* Browser::view() const
{
    return static_cast<QWebEngineView*>(widget());
}

QWebEnginePage* Browser::page() const
{
    return page_;
}

QWidget* Browser::inputWidget() const
{
    if (QWidget* proxy = view()->focusProxy())
        return proxy;
    return inputWidget_ ? inputWidget_.data() : view();
}

void Browser::watchInput(QWidget* w)
{
    if (!w || w == inputWidget_ || w == notice_)
        return;
    inputWidget_ = w;
    w->installEventFilter(inputFilter_);
}

void Browser::setVisible(bool visible)
{
    forms::Control::setVisible(visible);
    updateCoveredPages();
}

void Browser::bringToFront()
{
    zOrder(0);
    updateCoveredPages();
}

void Browser::place(double left, double top, double width, double height)
{
    move(left, top, width, height);
    updateCoveredPages();
}

void Browser::updateCoveredPages()
{
    QWidget* parent = widget()->parentWidget();
    if (!parent)
        return;
    // Children are listed bottom to top.
    std::vector<Browser*> stack;
    for (QObject* child : parent->children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            if (auto* b = dynamic_cast<Browser*>(forms::Control::fromWidget(w)))
                stack.push_back(b);
    }
    for (size_t i = 0; i < stack.size(); ++i) {
        QWidget* w = stack[i]->widget();
        bool covered = false;
        for (size_t j = i + 1; j < stack.size() && !covered; ++j)
            covered = stack[j]->visible() && stack[j]->widget()->geometry().contains(w->geometry());
        const bool shown = stack[i]->visible() && !covered;
        if (w->isVisibleTo(parent) != shown)
            w->setVisible(shown);
    }
}

void Browser::leavePageAtWork()
{
    if (pagework::busy(view()))
        renewView();
}

void Browser::navigate2(const QString& url)
{
    const QString canonical = canonicalUrl(url);
    if (canonical.isEmpty())
        return;
    leavePageAtWork();
    selfMade_.userActed(*page_->history());
    page_->load(QUrl(canonical));
}

void Browser::stop()
{
    // The engine breaks a print it is asked to stop: a page at work has
    // loaded what it prints or saves, and goes on.
    if (!pagework::busy(view()))
        page_->triggerAction(QWebEnginePage::Stop);
}

void Browser::refresh()
{
    // A fresh view given the history loads its current entry again.
    if (pagework::busy(view())) {
        renewView();
        return;
    }
    page_->triggerAction(QWebEnginePage::Reload);
}

void Browser::goBack()
{
    const int target = selfMade_.backIndex(*page_->history());
    if (target < 0)
        return;
    leavePageAtWork();
    QWebEngineHistory* history = page_->history();
    selfMade_.historyMove();
    history->goToItem(history->itemAt(target));
}

void Browser::goForward()
{
    if (!canGoForward())
        return;
    leavePageAtWork();
    selfMade_.historyMove();
    page_->triggerAction(QWebEnginePage::Forward);
}

bool Browser::canGoBack() const
{
    return selfMade_.backIndex(*page_->history()) >= 0;
}

bool Browser::canGoForward() const
{
    return page_->history()->canGoForward();
}

QString Browser::locationURL() const
{
    return page_->url().toString(QUrl::FullyEncoded);
}

QString Browser::locationName() const
{
    return page_->title();
}

bool Browser::busy() const
{
    return loading_;
}

void Browser::runScript(const QString& script)
{
    page_->runJavaScript(script);
}

void Browser::evaluateScript(const QString& script, std::function<void(const QString&)> done)
{
    if (!page_) {
        if (done)
            QMetaObject::invokeMethod(view(), [done] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, [done](const QVariant& result) {
        if (done)
            done(result.typeId() == QMetaType::QString ? result.toString() : QString());
    });
}

void Browser::evaluateWhole(const QString& script, std::function<void(const std::optional<QString>&)> done)
{
    PageBridge::evaluateWhole(page_, script, std::move(done));
}

void Browser::documentAddresses(std::function<void(const std::optional<QStringList>&)> done)
{
    evaluateScript(QString::fromLatin1(kDocumentAddressesScript), [done](const QString& json) {
        if (!done)
            return;
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        if (!doc.isArray() || doc.array().isEmpty()) {
            done(std::nullopt);
            return;
        }
        QStringList addresses;
        for (const QJsonValue& v : doc.array())
            addresses << QUrl(v.toString()).toString(QUrl::FullyEncoded);
        done(addresses);
    });
}

PageBridge& Browser::bridge()
{
    if (bridge_)
        return *bridge_;
    bridge_ = new PageBridge(page_);
    bridge_->events().mouseDown = [this](const QString& html) {
        if (browserEvents().documentMouseDown)
            browserEvents().documentMouseDown(html);
    };
    bridge_->events().dragStart = [this] {
        if (browserEvents().documentDragStart)
            browserEvents().documentDragStart();
    };
    bridge_->events().scroll = [this] {
        if (browserEvents().windowScroll)
            browserEvents().windowScroll();
    };
    bridge_->events().bound = [this](const QList<int>& frames) {
        if (browserEvents().documentEventsBound)
            browserEvents().documentEventsBound(frames);
    };
    return *bridge_;
}

void Browser::bindDocumentEvents(int maxFrames)
{
    bridge().bind(maxFrames);
}

void Browser::releaseDocumentEvents()
{
    if (bridge_)
        bridge_->release();
}

void Browser::execWB(BrowserCommand command)
{
    switch (command) {
    case CmdCut: page_->triggerAction(QWebEnginePage::Cut); break;
    case CmdCopy: page_->triggerAction(QWebEnginePage::Copy); break;
    case CmdPaste: page_->triggerAction(QWebEnginePage::Paste); break;
    case CmdSelectAll: page_->triggerAction(QWebEnginePage::SelectAll); break;
    }
}

void Browser::printPage()
{
    namespace prompt = platform::prompt;
    // The dialog is modal, and the browser may go while it is open (a page
    // that closes its tab): the dialog belongs to the window, not to the
    // view, and only guarded pointers are used after it. A browser its tab
    // let go meanwhile prints nothing.
    QPointer<QWebEngineView> view = this->view();
    QPointer<QWebEnginePage> page(page_);
    QPointer<QWidget> window = view->window();
    const std::weak_ptr<const void> shown = tenancy();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    const prompt::Answer answer = prompt::ask({QStringLiteral("print"), page_->title(), page_->url().toString(), {}, {}},
                                              [window, printer] {
                                                  prompt::Answer a;
                                                  QPrintDialog dialog(printer.get(), window);
                                                  a.accepted = dialog.exec() == QDialog::Accepted;
                                                  return a;
                                              });
    if (!answer.accepted || !view || !page || shown.expired())
        return;
    if (!answer.text.isEmpty())
        pagework::printToPdf(view, answer.text);
    else
        pagework::printOn(view, printer);
}

void Browser::savePage(const QString& title)
{
    namespace filedialogs = platform::filedialogs;
    QString name = page_->title().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("page");
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    // A page without a title (yet) has its address for one, which may end
    // in the page's own extension already.
    static const QRegularExpression webExtension(QStringLiteral("\\.html?$"), QRegularExpression::CaseInsensitiveOption);
    if (!webExtension.match(name).hasMatch())
        name += QStringLiteral(".html");
    // The dialog is modal, and the browser may go while it is open: the
    // picker belongs to the view's window, and the page is held by a guard.
    // A browser its tab let go meanwhile saves nothing.
    const QPointer<QWebEnginePage> page(page_);
    const std::weak_ptr<const void> shown = tenancy();
    QWidget* parent = view();
    filedialogs::FileRequest request;
    request.title = title;
    request.fileName = name;
    request.filter = QStringLiteral("Web page|*.htm;*.html");
    request.flags = filedialogs::OverwritePrompt | filedialogs::PathMustExist;
    const QString path = filedialogs::saveFile(parent, request);
    if (!path.isEmpty() && page && !shown.expired())
        pagework::save(QWebEngineView::forPage(page), path);
}

void Browser::findText(const QString& text, bool backward, std::function<void(int matches)> done)
{
    const QWebEnginePage::FindFlags flags = backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    page_->findText(text, flags, [done](const QWebEngineFindTextResult& result) {
        if (done)
            done(result.numberOfMatches());
    });
}

void Browser::focusPage()
{
    view()->setFocus();
}

void Browser::historyChanged()
{
    selfMade_.update(*page_->history());
    const bool back = canGoBack();
    const bool forward = canGoForward();
    const bool backChanged = back != reportedBack_;
    const bool forwardChanged = forward != reportedForward_;
    reportedBack_ = back;
    reportedForward_ = forward;
    if (!browserEvents().commandStateChange)
        return;
    if (forwardChanged)
        browserEvents().commandStateChange(CmdStateForward, forward);
    if (backChanged)
        browserEvents().commandStateChange(CmdStateBack, back);
}

void Browser::showNotice(const QString& text)
{
    if (text.isEmpty()) {
        if (notice_)
            notice_->hide();
        return;
    }
    if (!notice_) {
        // Made before it joins the view, so that it is never taken for the
        // widget that receives the page's input.
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        label->setMargin(24);
        notice_ = label;
        label->setParent(view());
    }
    notice_->setText(text);
    notice_->setGeometry(view()->rect());
    notice_->raise();
    notice_->show();
}

QString Browser::notice() const
{
    const QLabel* label = notice_.data();
    if (!label || label->isHidden())
        return {};
    return label->text();
}

void Browser::offerDownload(QWebEngineDownloadRequest* download)
{
    // A save the program asked for (savePage) is the engine's to finish.
    if (download->isSavePageDownload() || download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    QWebEnginePage* from = download->page();
    const bool ours = from && (from == page_ || std::any_of(windowPages_.begin(), windowPages_.end(),
                                                             [from](const QPointer<QWebEnginePage>& p) { return p == from; }));
    const auto handler = browserEvents().fileDownload;
    if (!ours || !handler)
        return;
    FileDownloadRequest request;
    request.url = download->url().toString(QUrl::FullyEncoded);
    request.suggestedName = download->suggestedFileName();
    request.mimeType = download->mimeType();
    download->cancel();
    try {
        handler(request);
    } catch (...) {
        // The engine's download is cancelled whatever the handler did.
    }
}

int Browser::queryStatusWB(BrowserCommand command) const
{
    QWebEnginePage::WebAction action = QWebEnginePage::NoWebAction;
    switch (command) {
    case CmdCut: action = QWebEnginePage::Cut; break;
    case CmdCopy: action = QWebEnginePage::Copy; break;
    case CmdPaste: action = QWebEnginePage::Paste; break;
    case CmdSelectAll: action = QWebEnginePage::SelectAll; break;
    }
    if (action == QWebEnginePage::NoWebAction)
        return 0;
    const bool enabled = command == CmdCut || command == CmdCopy ? page_->hasSelection()
                                                                 : page_->action(action)->isEnabled();
    return CmdSupported | (enabled ? CmdEnabled : 0);
}

} // namespace platform::browser
