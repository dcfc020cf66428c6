// The relay in front of the user's proxy: it carries a client's requests on
// as they came, finds where each request ends (bodies and tunnels are never
// taken for requests), and while the gate is closed to this machine refuses
// those whose host leads here, before the proxy sees them.

#include "platform/net/connectgate.h"
#include "platform/net/proxyrelay.h"

#include "testenv.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using platform::net::ConnectGate;
using platform::net::ProxyRelay;

namespace {

// The user's proxy: it keeps every byte it is sent, and answers nothing.
class RecordingProxy {
public:
    RecordingProxy()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { received_ += s->readAll(); });
        });
        server_.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return server_.serverPort(); }
    QByteArray received() const { return received_; }
    void clear() { received_.clear(); }

private:
    QTcpServer server_;
    QByteArray received_;
};

// What the gate was told, from the relay's thread.
class Reports {
public:
    void attach(ConnectGate& gate)
    {
        gate.setRefusalReport([this](const QString& what) {
            std::lock_guard<std::mutex> guard(mutex_);
            list_ << what;
        });
    }
    QStringList take()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return std::exchange(list_, {});
    }

private:
    std::mutex mutex_;
    QStringList list_;
};

struct Exchange {
    QByteArray toProxy;  // what reached the user's proxy
    QByteArray toClient; // what the client got back
    bool closed = false; // the relay ended the connection
};

// Sends bytes through the relay on a connection of its own; waits until the
// proxy has expected, and, when the relay ends the connection, its end.
Exchange through(quint16 relayPort, RecordingProxy& proxy, const QByteArray& bytes, const QByteArray& expected, bool ends)
{
    proxy.clear();
    QTcpSocket client;
    Exchange e;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { e.toClient += client.readAll(); });
    QObject::connect(&client, &QTcpSocket::disconnected, [&] { e.closed = true; });
    client.connectToHost(QHostAddress::LocalHost, relayPort);
    EXPECT_TRUE(client.waitForConnected(5000));
    client.write(bytes);
    EXPECT_TRUE(testenv::waitFor([&] { return proxy.received() == expected && (!ends || e.closed); }, 10000))
        << "proxy got: " << proxy.received().toStdString() << "\nclient got: " << e.toClient.toStdString();
    e.toProxy = proxy.received();
    return e;
}

} // namespace

TEST(ProxyRelay, RequestsOfThisMachineNeverReachTheProxyOnceTheGateIsClosed)
{
    const testenv::HostMap names("r-home.z5.test=127.0.0.1,::1 r-split.z5.test=192.0.2.20,127.0.0.1 r-away.z5.test=192.0.2.20");
    RecordingProxy proxy;
    ConnectGate gate;
    Reports reports;
    reports.attach(gate);
    ProxyRelay relay(QStringLiteral("127.0.0.1"), proxy.port(), gate);
    QString error;
    ASSERT_TRUE(relay.start(&error)) << error.toStdString();
    gate.closeToThisMachine();

    const QByteArray away = "GET http://r-away.z5.test/a HTTP/1.1\r\nHost: r-away.z5.test\r\n\r\n";
    const QByteArray home = "GET http://r-home.z5.test:8080/secret HTTP/1.1\r\nHost: r-home.z5.test:8080\r\n\r\n";
    const QByteArray looksLikeARequest = "GET http://r-home.z5.test/ HTTP/1.1\r\n\r\n";
    const QByteArray post = "POST http://r-away.z5.test/f HTTP/1.1\r\nContent-Length: " +
                            QByteArray::number(looksLikeARequest.size()) + "\r\n\r\n" + looksLikeARequest;
    const QByteArray chunked = "POST http://r-away.z5.test/f HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5;x=1\r\nhello\r\n" + QByteArray::number(looksLikeARequest.size(), 16) + "\r\n" +
                               looksLikeARequest + "\r\n0\r\n\r\n";
    const QByteArray tunnel = "CONNECT r-away.z5.test:443 HTTP/1.1\r\nHost: r-away.z5.test:443\r\n\r\n";
    const struct {
        const char* name;
        QByteArray sent;
        QByteArray carried; // what the proxy gets of it
        QByteArray answer;  // the relay's own answer, which ends the connection
        QStringList reported;
    } cases[] = {
        {"a site elsewhere", away, away, {}, {}},
        {"two requests on one connection", away + away, away + away, {}, {}},
        {"a name of this machine", home, {}, "HTTP/1.1 403", {"http://r-home.z5.test:8080/secret"}},
        {"a name leading here and elsewhere", "GET http://r-split.z5.test/ HTTP/1.1\r\n\r\n", {}, "HTTP/1.1 403",
         {"http://r-split.z5.test/"}},
        {"a loopback address, in a short form", "GET http://127.1:631/ HTTP/1.1\r\n\r\n", {}, "HTTP/1.1 403",
         {"http://127.0.0.1:631/"}},
        {"a tunnel to this machine", "CONNECT [::1]:443 HTTP/1.1\r\n\r\n", {}, "HTTP/1.1 403", {"[::1]:443"}},
        {"a tunnel elsewhere carries anything", tunnel + home, tunnel + home, {}, {}},
        {"a body is no request", post, post, {}, {}},
        {"after a body, the next request is judged", post + home, post, "HTTP/1.1 403",
         {"http://r-home.z5.test:8080/secret"}},
        {"after a chunked body, the next request is judged", chunked + home, chunked, "HTTP/1.1 403",
         {"http://r-home.z5.test:8080/secret"}},
        {"after a request elsewhere, one of this machine", away + home, away, "HTTP/1.1 403",
         {"http://r-home.z5.test:8080/secret"}},
        {"a request sent straight to the relay's port", "GET /secret.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", {},
         "HTTP/1.1 400", {QStringLiteral("127.0.0.1:%1").arg(relay.port())}},
        {"a body whose end cannot be found", "POST http://r-away.z5.test/ HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", {},
         "HTTP/1.1 400", {}},
        {"lengths that disagree",
         "POST http://r-away.z5.test/ HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 30\r\n\r\n" + looksLikeARequest, {},
         "HTTP/1.1 400", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = through(relay.port(), proxy, c.sent, c.carried, !c.answer.isEmpty());
        EXPECT_EQ(e.toProxy, c.carried);
        EXPECT_TRUE(e.toClient.startsWith(c.answer)) << e.toClient.toStdString();
        EXPECT_EQ(reports.take(), c.reported);
    }
}

// Open, the gate lets the relay carry anything; a connection opened then
// carries nothing once it has closed.
TEST(ProxyRelay, WhatWentWhileTheGateWasOpenEndsWhenItCloses)
{
    const testenv::HostMap names("r-home.z5.test=127.0.0.1");
    RecordingProxy proxy;
    ConnectGate gate;
    ProxyRelay relay(QStringLiteral("127.0.0.1"), proxy.port(), gate);
    ASSERT_TRUE(relay.start(nullptr));
    const QByteArray home = "GET http://r-home.z5.test/list.html HTTP/1.1\r\n\r\n";

    QTcpSocket kept;
    bool closed = false;
    QObject::connect(&kept, &QTcpSocket::disconnected, [&] { closed = true; });
    kept.connectToHost(QHostAddress::LocalHost, relay.port());
    ASSERT_TRUE(kept.waitForConnected(5000));
    kept.write(home);
    ASSERT_TRUE(testenv::waitFor([&] { return proxy.received() == home; }));

    gate.closeToThisMachine();
    proxy.clear();
    kept.write("GET http://192.0.2.20/ HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(testenv::waitFor([&] { return closed; }));
    EXPECT_TRUE(proxy.received().isEmpty()) << proxy.received().toStdString();
}
