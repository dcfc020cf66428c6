// The gate of a process's connections: once closed to this machine, nothing
// reaches its loopback addresses, by any form of them, but DNS, what it lets
// through and its trusted thread; what it let through before it closed is
// shut down; test addresses go to their stand-in.

#include "platform/net/connectgate.h"

#include "testenv.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using platform::net::ConnectGate;

namespace {

// What the last connect the gate let go was given.
struct Made {
    int calls = 0;
    QHostAddress address;
    quint16 port = 0;
};
Made made;

int recordConnect(int, const sockaddr* address, socklen_t)
{
    ++made.calls;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        made.address = QHostAddress(ntohl(v4->sin_addr.s_addr));
        made.port = ntohs(v4->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        made.address = QHostAddress(v6->sin6_addr.s6_addr);
        made.port = ntohs(v6->sin6_port);
    }
    return 0;
}

// The socket address of "address" (an IPv4 or IPv6 literal) and port.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

SocketAddress socketAddress(const char* address, quint16 port)
{
    SocketAddress s;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&s.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&s.storage);
    if (::inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        s.length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        s.length = sizeof(sockaddr_in6);
    }
    return s;
}

// Whether the gate lets a connection to address:port go; what it reported.
bool goes(ConnectGate& gate, const char* address, quint16 port)
{
    const SocketAddress to = socketAddress(address, port);
    const int before = made.calls;
    errno = 0;
    const int result = gate.connect(-1, to.get(), to.length, recordConnect);
    const bool went = made.calls > before;
    EXPECT_EQ(result == 0, went) << address;
    if (!went) {
        EXPECT_EQ(errno, EACCES) << address;
    }
    return went;
}

} // namespace

TEST(ConnectGate, AClosedGateLetsNothingReachThisMachine)
{
    ConnectGate gate;
    QStringList reported;
    gate.setRefusalReport([&](const QString& what) { reported << what; });
    gate.letThrough(QHostAddress(QHostAddress::LocalHost), 3128);
    // Open, it lets everything go.
    EXPECT_TRUE(goes(gate, "127.0.0.1", 8080));
    gate.closeToThisMachine();
    const struct {
        const char* address;
        quint16 port;
        bool goes;
    } cases[] = {
        {"127.0.0.1", 8080, false},
        {"127.8.9.10", 80, false},
        {"::1", 8080, false},
        {"::ffff:127.0.0.1", 8080, false},
        {"0.0.0.0", 8080, false},
        {"::", 80, false},
        {"127.0.0.1", 53, true},           // DNS
        {"127.0.0.1", 3128, true},         // let through
        {"::ffff:127.0.0.1", 3128, true},  // let through, in its IPv6 form
        {"::1", 3128, false},              // not the address let through
        {"93.184.216.34", 80, true},
        {"2001:db8::1", 443, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(goes(gate, c.address, c.port), c.goes) << c.address << " port " << c.port;
    EXPECT_EQ(reported, (QStringList{"127.0.0.1:8080", "127.8.9.10:80", "[::1]:8080", "[::ffff:127.0.0.1]:8080", "0.0.0.0:8080",
                                     "[::]:80", "[::1]:3128"}));

    // Other families are none of its business.
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    std::strcpy(local.sun_path, "/tmp/x");
    const int before = made.calls;
    EXPECT_EQ(gate.connect(-1, reinterpret_cast<const sockaddr*>(&local), sizeof local, recordConnect), 0);
    EXPECT_EQ(made.calls, before + 1);

    // Datagrams alike; a connected socket's own were judged when it connected.
    const SocketAddress service = socketAddress("127.0.0.1", 9), dns = socketAddress("::1", 53), away = socketAddress("192.0.2.1", 9);
    errno = 0;
    EXPECT_FALSE(gate.maySend(service.get(), service.length));
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(gate.maySend(dns.get(), dns.length));
    EXPECT_TRUE(gate.maySend(away.get(), away.length));
    EXPECT_TRUE(gate.maySend(nullptr, 0));
    EXPECT_EQ(reported.last(), QStringLiteral("127.0.0.1:9"));
}

TEST(ConnectGate, OnlyTheTrustedThreadGoesWhereItIsMeantTo)
{
    ConnectGate gate;
    gate.closeToThisMachine();
    bool trustedWent = false, otherWent = true;
    std::thread trusted([&] {
        gate.trustCallingThread();
        trustedWent = goes(gate, "127.0.0.1", 3128);
    });
    trusted.join();
    std::thread other([&] { otherWent = goes(gate, "127.0.0.1", 3128); });
    other.join();
    EXPECT_TRUE(trustedWent);
    EXPECT_FALSE(otherWent);
    EXPECT_FALSE(goes(gate, "127.0.0.1", 3128));
}

// A loopback listener; its port.
static int listenOnLoopback(quint16& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const SocketAddress any = socketAddress("127.0.0.1", 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::bind(listener, any.get(), any.length) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return -1;
    port = ntohs(bound.sin_port);
    return listener;
}

// A connection to this machine kept open from before the gate closed
// carries nothing after it; one to an endpoint let through still does.
TEST(ConnectGate, ConnectionsToThisMachineEndWhenItCloses)
{
    quint16 servicePort = 0, throughPort = 0;
    const int service = listenOnLoopback(servicePort), through = listenOnLoopback(throughPort);
    ASSERT_GE(service, 0);
    ASSERT_GE(through, 0);

    ConnectGate gate;
    gate.watch();
    gate.letThrough(QHostAddress(QHostAddress::LocalHost), throughPort);
    const SocketAddress toService = socketAddress("127.0.0.1", servicePort), toThrough = socketAddress("127.0.0.1", throughPort);
    const int kept = ::socket(AF_INET, SOCK_STREAM, 0), stays = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(gate.connect(kept, toService.get(), toService.length, ::connect), 0);
    ASSERT_EQ(gate.connect(stays, toThrough.get(), toThrough.length, ::connect), 0);
    const int served = ::accept(service, nullptr, nullptr), servedThrough = ::accept(through, nullptr, nullptr);
    ASSERT_GE(served, 0);
    ASSERT_GE(servedThrough, 0);

    gate.closeToThisMachine();
    char byte = 0;
    EXPECT_EQ(::recv(kept, &byte, 1, MSG_DONTWAIT), 0);
    EXPECT_LT(::send(kept, "y", 1, MSG_NOSIGNAL), 0);
    EXPECT_EQ(::send(stays, "y", 1, MSG_NOSIGNAL), 1);
    EXPECT_EQ(::recv(servedThrough, &byte, 1, 0), 1);
    for (const int fd : {kept, stays, served, servedThrough, service, through})
        ::close(fd);
}

TEST(ConnectGate, TestAddressesGoToTheirStandIn)
{
    // Read when the gate is made (each test runs in a process of its own).
    qputenv("PLATFORM_TEST_NET", "127.0.0.1");
    ConnectGate gate;
    gate.closeToThisMachine();
    EXPECT_TRUE(goes(gate, "192.0.2.7", 4321));
    EXPECT_EQ(made.address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(made.port, 4321);
    // Only the documentation network.
    EXPECT_TRUE(goes(gate, "192.0.3.7", 4321));
    EXPECT_EQ(made.address, QHostAddress(QStringLiteral("192.0.3.7")));
}
