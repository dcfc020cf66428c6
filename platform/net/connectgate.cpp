#include "platform/net/connectgate.h"

#include "platform/net/hostresolver.h"

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::net {

namespace {

constexpr quint16 kDnsPort = 53;
// Past this many noted connections, those that are gone are forgotten.
constexpr size_t kNotedBeforePruning = 64;

bool inTestNet(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && (address.toIPv4Address() >> 8) == 0xC00002;
}

} // namespace

ConnectGate::ConnectGate()
{
    // Read without Qt: the gate may be asked before anything else is set up.
    if (const char* standIn = std::getenv("PLATFORM_TEST_NET"); standIn && *standIn)
        testNetStandIn_ = AddressLiteral(QString::fromLatin1(standIn));
}

ConnectGate& ConnectGate::process()
{
    static auto* gate = new ConnectGate;
    return *gate;
}

std::optional<ConnectGate::Endpoint> ConnectGate::endpointOf(const sockaddr* address, socklen_t length)
{
    if (!address)
        return std::nullopt;
    if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        return Endpoint{QHostAddress(ntohl(v4.sin_addr.s_addr)), ntohs(v4.sin_port)};
    }
    if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        return Endpoint{QHostAddress(v6.sin6_addr.s6_addr), ntohs(v6.sin6_port)};
    }
    return std::nullopt;
}

QString ConnectGate::textOf(const Endpoint& endpoint)
{
    const QString address = endpoint.address.toString();
    return (endpoint.address.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + address + QLatin1Char(']') : address) +
           QLatin1Char(':') + QString::number(endpoint.port);
}

bool ConnectGate::trusted() const
{
    const pid_t thread = trustedThread_.load();
    return thread != 0 && thread == ::gettid();
}

bool ConnectGate::passesFreely(const Endpoint& to) const
{
    if (to.port == kDnsPort || trusted())
        return true;
    // The address itself, or its IPv4 form mapped into IPv6; never another
    // loopback address at that port.
    return std::any_of(letThrough_.begin(), letThrough_.end(), [&](const Endpoint& through) {
        return through.port == to.port && through.address.isEqual(to.address, QHostAddress::ConvertV4MappedToIPv4);
    });
}

int ConnectGate::connect(int fd, const sockaddr* address, socklen_t length, ConnectFunction real)
{
    // A program that never closes its gate or carries test addresses pays
    // for two flags.
    if (!watching_.load() && !closed_.load() && !testNetStandIn_)
        return real(fd, address, length);
    const std::optional<Endpoint> to = endpointOf(address, length);
    if (!to)
        return real(fd, address, length);
    if (testNetStandIn_ && inTestNet(to->address)) {
        sockaddr_storage moved{};
        socklen_t movedLength = 0;
        if (testNetStandIn_->protocol() == QAbstractSocket::IPv4Protocol) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&moved);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(to->port);
            v4->sin_addr.s_addr = htonl(testNetStandIn_->toIPv4Address());
            movedLength = sizeof(sockaddr_in);
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&moved);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(to->port);
            const Q_IPV6ADDR bytes = testNetStandIn_->toIPv6Address();
            std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
            movedLength = sizeof(sockaddr_in6);
        }
        return real(fd, reinterpret_cast<const sockaddr*>(&moved), movedLength);
    }
    if (!IsLoopbackAddress(to->address))
        return real(fd, address, length);
    bool noted = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!passesFreely(*to)) {
            if (closed_.load()) {
                if (report_)
                    report_(textOf(*to));
                errno = EACCES;
                return -1;
            }
            if (watching_.load()) {
                note(fd);
                noted = true;
            }
        }
    }
    const int result = real(fd, address, length);
    // Closed meanwhile, after the close shut down what it had noted.
    if (noted && closed_.load()) {
        const int error = errno;
        ::shutdown(fd, SHUT_RDWR);
        errno = error;
    }
    return result;
}

bool ConnectGate::maySend(const sockaddr* address, socklen_t length)
{
    if (!closed_.load())
        return true;
    const std::optional<Endpoint> to = endpointOf(address, length);
    if (!to || !IsLoopbackAddress(to->address))
        return true;
    std::lock_guard<std::mutex> guard(lock_);
    if (passesFreely(*to))
        return true;
    if (report_)
        report_(textOf(*to));
    errno = EACCES;
    return false;
}

void ConnectGate::note(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    if (noted_.size() >= kNotedBeforePruning) {
        std::erase_if(noted_, [](const Noted& n) {
            struct stat now {};
            return ::fstat(n.fd, &now) != 0 || now.st_dev != n.device || now.st_ino != n.inode;
        });
    }
    noted_.push_back({fd, st.st_dev, st.st_ino});
}

void ConnectGate::watch()
{
    watching_.store(true);
}

void ConnectGate::closeToThisMachine()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_.exchange(true))
        return;
    // Only a socket that is still the one noted: its descriptor may have
    // been closed and taken by another since.
    for (const Noted& n : noted_) {
        struct stat now {};
        if (::fstat(n.fd, &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == n.device && now.st_ino == n.inode)
            ::shutdown(n.fd, SHUT_RDWR);
    }
    noted_.clear();
}

void ConnectGate::letThrough(const QHostAddress& address, quint16 port)
{
    std::lock_guard<std::mutex> guard(lock_);
    letThrough_.push_back({address, port});
}

void ConnectGate::trustCallingThread()
{
    trustedThread_.store(::gettid());
}

void ConnectGate::setRefusalReport(std::function<void(const QString&)> report)
{
    std::lock_guard<std::mutex> guard(lock_);
    report_ = std::move(report);
}

void ConnectGate::reportRefusal(const QString& what)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (report_)
        report_(what);
}

} // namespace platform::net
