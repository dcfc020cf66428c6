#pragma once

// The last word on where a process's connections go. A program that routes
// its connect(), sendto(), sendmsg() and sendmmsg() through its gate (the
// download manager does: its page process runs the web engine, whose
// network service opens its connections inside the process) has each one
// judged on the address it goes to, after whoever opened it looked its name
// up: the redirects the engine follows before it asks anyone, and names
// whose answers changed since the program looked them up, included.
//
// The gate stands open until it is closed to this machine, for good. From
// then on, connections and datagrams to this machine's loopback addresses
// (IsLoopbackAddress) are refused with EACCES and reported, except those to
// the DNS port 53, to the endpoints let through, and those of the one
// thread trusted. A watching gate notes the connections to this machine it
// let through while open, and shuts down those still open when it closes:
// none of them, kept alive for reuse, carries a request once it is closed.
//
// The test-only setting PLATFORM_TEST_NET (an address, read when the gate
// is made) carries connections to the documentation network 192.0.2.0/24
// to that address, at the same port; they are judged as going where they
// were addressed. Tests use it to have a server on loopback stand for a
// machine elsewhere.

#include <QHostAddress>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/socket.h>
#include <sys/types.h>

namespace platform::net {

class ConnectGate {
public:
    using ConnectFunction = int (*)(int fd, const sockaddr* address, socklen_t length);

    ConnectGate();
    ConnectGate(const ConnectGate&) = delete;
    ConnectGate& operator=(const ConnectGate&) = delete;

    // The gate of this process; never destroyed.
    static ConnectGate& process();

    // connect() through the gate: real makes the connection it lets go.
    int connect(int fd, const sockaddr* address, socklen_t length, ConnectFunction real);
    // Whether a datagram may go to address (none: the socket's own peer,
    // judged when it connected); false, with errno EACCES, when refused.
    bool maySend(const sockaddr* address, socklen_t length);

    // From now on, connections to this machine are noted while it is open.
    void watch();
    void closeToThisMachine();
    bool closedToThisMachine() const { return closed_.load(); }
    // Connections to address:port go, closed or not.
    void letThrough(const QHostAddress& address, quint16 port);
    // The calling thread's connections go wherever they are meant to.
    void trustCallingThread();

    // Told what was refused ("127.0.0.1:8080", or what reportRefusal is
    // given), on the thread that asked, while the gate holds its lock: it
    // hands the text on and asks nothing of the gate.
    void setRefusalReport(std::function<void(const QString& what)> report);
    void reportRefusal(const QString& what);

private:
    struct Endpoint {
        QHostAddress address;
        quint16 port = 0;
    };
    struct Noted {
        int fd;
        dev_t device;
        ino_t inode;
    };

    static std::optional<Endpoint> endpointOf(const sockaddr* address, socklen_t length);
    static QString textOf(const Endpoint& endpoint);
    bool trusted() const;
    // Under lock_: a connection or datagram to this machine that goes,
    // closed or not (DNS, let through, or of the trusted thread).
    bool passesFreely(const Endpoint& to) const;
    void note(int fd);

    std::atomic<bool> watching_{false};
    std::atomic<bool> closed_{false};
    std::atomic<pid_t> trustedThread_{0};
    std::optional<QHostAddress> testNetStandIn_;
    mutable std::mutex lock_;
    std::vector<Endpoint> letThrough_;
    std::vector<Noted> noted_;
    std::function<void(const QString&)> report_;
};

} // namespace platform::net
