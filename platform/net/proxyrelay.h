#pragma once

// A proxy of the process's own on a loopback port, in front of the user's
// HTTP proxy. A process whose connections pass a gate (connectgate.h) gives
// it to its web engine and its fetches in place of the user's proxy: the
// gate sees only the proxy's address on a proxied connection, the relay
// sees the host of each request on it. Every request goes on to the user's
// proxy as it came; while the gate is closed to this machine, one whose
// host leads here (by its spelling, or by an address this machine's
// resolver gives for the name, looked up before the request goes on) is
// answered 403 instead, and reported to the gate. Only a proxy's requests
// (an absolute http address, or CONNECT) are taken: anything else that
// reaches the port (a page's request sent straight to it) is refused.
//
// The relay runs on a thread of its own, which the gate trusts, and lets
// its own port through the gate. A connection to it that was opened while
// the gate was open carries nothing once the gate has closed.

#include <QString>
#include <QThread>

#include <memory>

namespace platform::net {

class ConnectGate;

class ProxyRelay {
public:
    ProxyRelay(QString upstreamHost, quint16 upstreamPort, ConnectGate& gate);
    ~ProxyRelay();
    ProxyRelay(const ProxyRelay&) = delete;
    ProxyRelay& operator=(const ProxyRelay&) = delete;

    // Listens on 127.0.0.1 at a free port; false with the reason in error.
    bool start(QString* error);
    // The port it listens on (0 before start).
    quint16 port() const { return port_; }

    class Worker;

private:
    QString upstreamHost_;
    quint16 upstreamPort_;
    ConnectGate& gate_;
    QThread thread_;
    Worker* worker_ = nullptr; // lives on thread_
    quint16 port_ = 0;
};

} // namespace platform::net
