#include "platform/net/proxyrelay.h"

#include "platform/net/connectgate.h"
#include "platform/net/hostresolver.h"
#include "platform/net/redirectrule.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

namespace platform::net {

namespace {

// Bytes held for one direction of a link before it stops reading.
constexpr qint64 kHighWater = 256 * 1024;
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxChunkLine = 4096;
constexpr int kMaxLinks = 256;

// The head of one request, as far as carrying it on needs.
struct RequestHead {
    bool connect = false;
    QString host;
    QString what; // what a refusal names: the address, or "host:port"
    enum class Body { None, Length, Chunked } body = Body::None;
    qint64 length = 0;
};

// The request head in head (its lines, up to and with the empty one);
// nullopt when it is no request a client sends its proxy.
std::optional<RequestHead> readHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QList<QByteArray> start = lines.first().trimmed().split(' ');
    if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
        return std::nullopt;
    RequestHead r;
    const QByteArray target = start[1];
    if (start[0] == "CONNECT") {
        r.connect = true;
        const qsizetype colon = target.lastIndexOf(':');
        if (colon <= 0)
            return std::nullopt;
        QByteArray host = target.left(colon);
        if (host.startsWith('[') && host.endsWith(']'))
            host = host.mid(1, host.size() - 2);
        r.host = QString::fromLatin1(host);
        r.what = QString::fromLatin1(target);
    } else {
        if (!target.toLower().startsWith("http://"))
            return std::nullopt;
        const QUrl url(QString::fromLatin1(target), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        r.host = url.host();
        r.what = url.toString(QUrl::FullyEncoded);
    }
    std::optional<qint64> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "transfer-encoding") {
            // A body the relay cannot find the end of is not carried.
            if (value.split(',').last().trimmed() != "chunked")
                return std::nullopt;
            r.body = RequestHead::Body::Chunked;
        } else if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0 || (length && *length != n))
                return std::nullopt;
            length = n;
        }
    }
    if (r.body != RequestHead::Body::Chunked && length) {
        r.body = RequestHead::Body::Length;
        r.length = *length;
    }
    return r;
}

// Follows a chunked body through the bytes that arrive for it.
class ChunkedBody {
public:
    // How many bytes from the front of bytes belong to the body; ended is
    // set once the body ended within them, broken when they are no chunked
    // body.
    qsizetype scan(const QByteArray& bytes, bool& ended, bool& broken)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (part_ == Part::Data) {
                const qint64 n = std::min<qint64>(left_, bytes.size() - at);
                at += n;
                left_ -= n;
                if (left_ > 0)
                    return at;
                part_ = Part::DataEnd;
                continue;
            }
            const qsizetype newline = bytes.indexOf('\n', at);
            if (newline < 0) {
                broken = bytes.size() - at > kMaxChunkLine;
                return at;
            }
            const QByteArray line = bytes.mid(at, newline - at).trimmed();
            at = newline + 1;
            if (part_ == Part::Size) {
                bool ok = false;
                const qint64 size = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    broken = true;
                    return at;
                }
                left_ = size;
                part_ = size == 0 ? Part::Trailer : Part::Data;
            } else if (part_ == Part::DataEnd) {
                if (!line.isEmpty()) {
                    broken = true;
                    return at;
                }
                part_ = Part::Size;
            } else if (line.isEmpty()) { // the end of the trailer
                part_ = Part::Size;
                ended = true;
                return at;
            }
        }
        return at;
    }

private:
    enum class Part { Size, Data, DataEnd, Trailer } part_ = Part::Size;
    qint64 left_ = 0;
};

} // namespace

class ProxyRelay::Worker : public QObject {
public:
    Worker(QString upstreamHost, quint16 upstreamPort, ConnectGate& gate)
        : upstreamHost_(std::move(upstreamHost)), upstreamPort_(upstreamPort), gate_(gate)
    {
    }
    // The links go first: each counts itself out of this worker.
    ~Worker() override
    {
        const QObjectList kids = children();
        for (QObject* kid : kids)
            if (kid != server_)
                delete kid;
    }

    bool listen(QString* error)
    {
        server_ = new QTcpServer(this);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_->nextPendingConnection())
                accept(client);
        });
        if (!server_->listen(QHostAddress::LocalHost, 0)) {
            *error = server_->errorString();
            return false;
        }
        return true;
    }
    quint16 port() const { return server_ ? server_->serverPort() : 0; }

    const QString upstreamHost_;
    const quint16 upstreamPort_;
    ConnectGate& gate_;
    int links_ = 0;

private:
    void accept(QTcpSocket* client);

    QTcpServer* server_ = nullptr;
};

namespace {

// One connection of a client, carried on to the user's proxy over a
// connection of its own.
class Link : public QObject {
public:
    Link(QTcpSocket* client, ProxyRelay::Worker& worker)
        : QObject(&worker), worker_(worker), client_(client), openedWhileOpen_(!worker.gate_.closedToThisMachine())
    {
        ++worker_.links_;
        client_->setParent(this);
        client_->setReadBufferSize(kHighWater);
        QObject::connect(client_, &QTcpSocket::readyRead, this, [this] { take(); });
        QObject::connect(client_, &QTcpSocket::bytesWritten, this, [this] { giveBack(); });
        QObject::connect(client_, &QTcpSocket::disconnected, this, [this] { end(); });
        take();
    }
    ~Link() override { --worker_.links_; }

private:
    enum class State { Head, Judging, Body, Chunked, Tunnel, Over };

    // The client's bytes, as many as the link holds.
    void take()
    {
        if (state_ == State::Over)
            return;
        // A link of the open gate is not used once it has closed.
        if (openedWhileOpen_ && worker_.gate_.closedToThisMachine() && client_->bytesAvailable() > 0) {
            client_->abort();
            end();
            return;
        }
        if (pending_.size() < kHighWater)
            pending_ += client_->read(kHighWater - pending_.size());
        carry();
    }

    // Carries on what may go of the client's bytes.
    void carry()
    {
        while (!pending_.isEmpty() && state_ != State::Over && state_ != State::Judging) {
            if (upstream_ && upstream_->bytesToWrite() >= kHighWater)
                return;
            switch (state_) {
            case State::Head: {
                const qsizetype end = pending_.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (pending_.size() > kMaxHead)
                        refuse("431 Request Header Fields Too Large", QString());
                    return;
                }
                const QByteArray head = pending_.left(end + 4);
                pending_.remove(0, head.size());
                const std::optional<RequestHead> request = readHead(head);
                if (!request) {
                    // A request sent straight to this port asks this machine.
                    const bool straight = head.mid(head.indexOf(' ') + 1).startsWith('/');
                    refuse("400 Bad Request", straight && worker_.gate_.closedToThisMachine()
                                                  ? QStringLiteral("127.0.0.1:%1").arg(worker_.port())
                                                  : QString());
                    return;
                }
                judge(*request, head);
                break;
            }
            case State::Body: {
                const qint64 n = std::min<qint64>(bodyLeft_, pending_.size());
                send(pending_.left(n));
                pending_.remove(0, n);
                bodyLeft_ -= n;
                if (bodyLeft_ == 0)
                    state_ = State::Head;
                break;
            }
            case State::Chunked: {
                bool ended = false, broken = false;
                const qsizetype n = chunks_.scan(pending_, ended, broken);
                if (broken) {
                    closeBoth();
                    return;
                }
                send(pending_.left(n));
                pending_.remove(0, n);
                if (ended)
                    state_ = State::Head;
                else if (n == 0)
                    return;
                break;
            }
            case State::Tunnel:
                send(pending_);
                pending_.clear();
                break;
            case State::Judging:
            case State::Over:
                return;
            }
        }
    }

    void judge(const RequestHead& request, const QByteArray& head)
    {
        if (!worker_.gate_.closedToThisMachine()) {
            forward(request, head);
            return;
        }
        if (IsLoopbackHost(request.host)) {
            refuse("403 Forbidden", request.what);
            return;
        }
        state_ = State::Judging;
        HostResolver::lookup(request.host, this, [this, request, head](const HostAnswer& answer) {
            if (state_ != State::Judging)
                return;
            if (MayBeThisMachine(request.host, [&](const QString&) { return answer.addresses; })) {
                refuse("403 Forbidden", request.what);
                return;
            }
            forward(request, head);
            take();
        });
    }

    void forward(const RequestHead& request, const QByteArray& head)
    {
        if (!upstream_) {
            upstream_ = new QTcpSocket(this);
            upstream_->setReadBufferSize(kHighWater);
            QObject::connect(upstream_, &QTcpSocket::readyRead, this, [this] { giveBack(); });
            QObject::connect(upstream_, &QTcpSocket::bytesWritten, this, [this] { take(); });
            QObject::connect(upstream_, &QTcpSocket::disconnected, this, [this] { upstreamGone(); });
            QObject::connect(upstream_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
                if (e != QAbstractSocket::RemoteHostClosedError)
                    upstreamGone();
            });
            upstream_->connectToHost(worker_.upstreamHost_, worker_.upstreamPort_);
        }
        send(head);
        if (request.connect) {
            state_ = State::Tunnel;
        } else if (request.body == RequestHead::Body::Chunked) {
            chunks_ = ChunkedBody();
            state_ = State::Chunked;
        } else if (request.body == RequestHead::Body::Length && request.length > 0) {
            bodyLeft_ = request.length;
            state_ = State::Body;
        } else {
            state_ = State::Head;
        }
    }

    void send(const QByteArray& bytes)
    {
        if (upstream_ && !bytes.isEmpty())
            upstream_->write(bytes);
    }

    // The proxy's answers, as many as the client takes.
    void giveBack()
    {
        if (upstream_) {
            while (client_->bytesToWrite() < kHighWater && upstream_->bytesAvailable() > 0)
                client_->write(upstream_->read(kHighWater));
            if (upstreamGone_ && upstream_->bytesAvailable() == 0)
                client_->disconnectFromHost();
        }
        // Room again for the client's bytes.
        if (state_ != State::Over && client_->bytesAvailable() > 0)
            take();
    }

    void upstreamGone()
    {
        upstreamGone_ = true;
        state_ = State::Over;
        giveBack();
    }

    void refuse(const QByteArray& status, const QString& what)
    {
        state_ = State::Over;
        pending_.clear();
        if (!what.isEmpty())
            worker_.gate_.reportRefusal(what);
        client_->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client_->disconnectFromHost();
        releaseUpstream();
    }

    // What went on before the refusal still reaches the proxy: the
    // connection to it closes once it has taken it.
    void releaseUpstream()
    {
        QTcpSocket* upstream = std::exchange(upstream_, nullptr);
        if (!upstream)
            return;
        upstream->disconnect(this);
        upstream->setParent(&worker_);
        if (upstream->state() == QAbstractSocket::UnconnectedState) {
            upstream->deleteLater();
            return;
        }
        QObject::connect(upstream, &QTcpSocket::disconnected, upstream, &QObject::deleteLater);
        QObject::connect(upstream, &QTcpSocket::errorOccurred, upstream, &QObject::deleteLater);
        upstream->disconnectFromHost();
    }

    void closeBoth()
    {
        state_ = State::Over;
        if (upstream_)
            upstream_->abort();
        client_->abort();
        end();
    }

    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        state_ = State::Over;
        if (upstream_)
            upstream_->abort();
        deleteLater();
    }

    ProxyRelay::Worker& worker_;
    QTcpSocket* client_;
    QTcpSocket* upstream_ = nullptr;
    const bool openedWhileOpen_;
    QByteArray pending_;
    State state_ = State::Head;
    qint64 bodyLeft_ = 0;
    ChunkedBody chunks_;
    bool upstreamGone_ = false;
    bool ended_ = false;
};

} // namespace

void ProxyRelay::Worker::accept(QTcpSocket* client)
{
    if (links_ >= kMaxLinks) {
        client->abort();
        client->deleteLater();
        return;
    }
    new Link(client, *this);
}

ProxyRelay::ProxyRelay(QString upstreamHost, quint16 upstreamPort, ConnectGate& gate)
    : upstreamHost_(std::move(upstreamHost)), upstreamPort_(upstreamPort), gate_(gate)
{
    thread_.setObjectName(QStringLiteral("proxy relay"));
}

ProxyRelay::~ProxyRelay()
{
    thread_.quit();
    thread_.wait();
}

bool ProxyRelay::start(QString* error)
{
    if (worker_)
        return port_ != 0;
    worker_ = new Worker(upstreamHost_, upstreamPort_, gate_);
    worker_->moveToThread(&thread_);
    // The worker and its links go with the thread.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    QString why;
    QMetaObject::invokeMethod(
        worker_,
        [this, &why] {
            gate_.trustCallingThread();
            if (worker_->listen(&why))
                port_ = worker_->port();
        },
        Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        if (error)
            *error = QStringLiteral("the proxy relay could not listen: ") + why;
        return false;
    }
    gate_.letThrough(QHostAddress(QHostAddress::LocalHost), port_);
    return true;
}

} // namespace platform::net
