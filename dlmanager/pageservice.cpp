// The page process's side of the page items (pageprocess.h): the widget
// application, the hidden browser control and the page items the program
// sends, with what each changes of the run sent back as it changes.

#include "core/proxysetting.h"
#include "dlmanager/downloadhelpers.h"
#include "dlmanager/frmdownload.h"
#include "dlmanager/pagechannel.h"
#include "dlmanager/pagedownload.h"
#include "dlmanager/runstate.h"
#include "platform/net/connectgate.h"
#include "platform/net/hostresolver.h"
#include "platform/net/proxyrelay.h"
#include "platform/net/redirectrule.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <type_traits>
#include <unistd.h>

namespace {

// One read or write of a non-blocking descriptor, tried again when a signal
// cut it short: the count of bytes moved, 0 when none can move now, -1 when
// the channel is over (closed by the other end, or failed).
template <typename Call>
ssize_t moveBytes(Call call)
{
    for (;;) {
        const ssize_t n = call();
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return -1;
    }
}

class PageService : public QObject {
public:
    PageService(int inFd, int outFd)
        : inFd_(inFd), outFd_(outFd), pages_([this](QString* error) { return makeBrowser(error); })
    {
        ::fcntl(inFd_, F_SETFL, ::fcntl(inFd_, F_GETFL) | O_NONBLOCK);
        ::fcntl(outFd_, F_SETFL, ::fcntl(outFd_, F_GETFL) | O_NONBLOCK);
        reader_ = std::make_unique<QSocketNotifier>(inFd_, QSocketNotifier::Read);
        QObject::connect(reader_.get(), &QSocketNotifier::activated, this, [this] { readMessages(); });
        writer_ = std::make_unique<QSocketNotifier>(outFd_, QSocketNotifier::Write);
        writer_->setEnabled(false);
        QObject::connect(writer_.get(), &QSocketNotifier::activated, this, [this] { writeOut(); });
        // The item's texts go to the program whenever this process has done
        // what there was to do and waits again.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                         [this] { sendStateIfChanged(); });
        pages_.startFileDownload = [this](std::function<void()>) { endItem(pagechannel::Kind::File); };
    }

    ~PageService() override { pages_.Stop(); }

private:
    // The browser control, on the first page item. The user's proxy, as it
    // is now, is the process's for good: the engine's, reached through the
    // relay, and its pictures' alike.
    std::unique_ptr<PageBrowser> makeBrowser(QString* error)
    {
        ProxySetting proxy = ReadProxySetting();
        PageBrowser::Settings settings;
        if (!proxy.host.isEmpty() && proxy.port != 0) {
            relay_ = std::make_unique<platform::net::ProxyRelay>(proxy.host, proxy.port, platform::net::ConnectGate::process());
            if (!relay_->start(error))
                return nullptr;
            proxy.host = QStringLiteral("127.0.0.1");
            proxy.port = relay_->port();
            settings.proxyHost = proxy.host;
            settings.proxyPort = proxy.port;
            settings.proxyBypass = proxy.bypass.join(QLatin1Char(' '));
        }
        pages_.setProxy(proxy);
        return std::make_unique<frmDownload>(settings);
    }

    void readMessages()
    {
        char chunk[16384];
        for (;;) {
            const ssize_t n = moveBytes([&] { return ::read(inFd_, chunk, sizeof chunk); });
            if (n == 0)
                break;
            if (n < 0) {
                // The program closed the channel (or is gone): the run is over.
                quit();
                return;
            }
            inbox_.append(chunk, n);
        }
        bool broken = false;
        while (const std::optional<pagechannel::Message> m = pagechannel::take(inbox_, broken)) {
            if (m->kind == pagechannel::Kind::Start)
                start(*m);
            else if (m->kind == pagechannel::Kind::Stop)
                stop();
        }
        if (broken)
            quit();
    }

    void start(const pagechannel::Message& m)
    {
        stop();
        run_ = m.run;
        serial_ = m.serial;
        open_ = true;
        sent_ = pagechannel::ItemState::of(run_);
        SetLanguageFilePath(run_.LanguageFilePath);
        if (!platform::net::ConnectGate::process().closedToThisMachine()) {
            startItem();
            return;
        }
        // A page of elsewhere has been here: this process asks nothing of
        // this machine any more, and a page of it goes to a fresh process.
        const QString host = QUrl(run_.ItemURL).host();
        platform::net::HostResolver::lookup(host, this, [this, host, serial = serial_](const platform::net::HostAnswer& answer) {
            if (serial != serial_ || !open_)
                return;
            if (platform::net::SurelyThisMachine(host, [&](const QString&) { return answer.addresses; }))
                endItem(pagechannel::Kind::Spent);
            else
                startItem();
        });
    }

    void startItem()
    {
        pages_.StartPageDownload(run_, [this, serial = serial_] {
            if (serial == serial_ && open_)
                endItem(pagechannel::Kind::Ended);
        });
    }

    void stop()
    {
        open_ = false;
        pages_.Stop();
    }

    void endItem(pagechannel::Kind kind)
    {
        open_ = false;
        send(kind);
    }

    void sendStateIfChanged()
    {
        if (open_ && pagechannel::ItemState::of(run_) != sent_)
            send(pagechannel::Kind::State);
    }

    void send(pagechannel::Kind kind)
    {
        pagechannel::Message m;
        m.kind = kind;
        m.serial = serial_;
        m.item = pagechannel::ItemState::of(run_);
        sent_ = m.item;
        outbox_ += pagechannel::encode(m);
        writeOut();
    }

    void writeOut()
    {
        while (!outbox_.isEmpty()) {
            const ssize_t n =
                moveBytes([&] { return ::write(outFd_, outbox_.constData(), static_cast<size_t>(outbox_.size())); });
            if (n == 0)
                break;
            if (n < 0) {
                quit();
                return;
            }
            outbox_.remove(0, n);
        }
        writer_->setEnabled(!outbox_.isEmpty());
    }

    void quit()
    {
        stop();
        reader_->setEnabled(false);
        writer_->setEnabled(false);
        QCoreApplication::quit();
    }

    int inFd_;
    int outFd_;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    QByteArray inbox_;
    QByteArray outbox_;
    std::unique_ptr<platform::net::ProxyRelay> relay_; // outlives the pages
    PageDownload pages_;
    RunState run_;
    quint64 serial_ = 0;
    bool open_ = false; // an item is in progress
    pagechannel::ItemState sent_;
};

} // namespace

extern "C" Q_DECL_EXPORT int z5RunPageItems(char* programName, int inFd, int outFd)
{
    // The process shows no window, so it needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt and the engine are handed the program's name alone: no option of
    // theirs is taken from a command line.
    int argc = 1;
    char* argv[] = {programName, nullptr};
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int code = 0;
    // Connections to this machine are noted from the start, so that closing
    // the gate to it ends them.
    platform::net::ConnectGate::process().watch();
    {
        PageService service(inFd, outFd);
        code = QApplication::exec();
    }
    return code;
}

// The loader calls it through the channel's declaration of its type.
static_assert(std::is_same_v<decltype(&z5RunPageItems), pagechannel::RunPageItemsFunction>);
