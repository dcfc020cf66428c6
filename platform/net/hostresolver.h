#pragma once

// Where a host name leads: its addresses, looked up without holding up the
// caller's thread. Whether a request goes to this machine is decided on
// these addresses, never on how the name is spelt.
//
// An address in any form the resolver reads ("127.1", "[::1]"), "localhost"
// and the names below it are their own answer. Every other name is asked of
// the system resolver, and its answer kept a while, for callers that cannot
// wait (known()). The test-only setting PLATFORM_HOST_MAP answers in the
// system resolver's place for the names it holds ("name=address[,address]
// ...", blank separated; "name=" for a name that does not resolve;
// "*.suffix=..." for every name below suffix; the first that matches
// counts), so tests never depend on the machine's hosts file or its DNS.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace platform::net {

// 127.0.0.0/8, ::1, the unspecified addresses 0.0.0.0 and ::, and IPv4
// loopback mapped into IPv6.
bool IsLoopbackAddress(const QHostAddress& address);

// The address a host name spells, in any form the resolver reads (with or
// without brackets, short and numeric IPv4 forms); nullopt for a name.
std::optional<QHostAddress> AddressLiteral(const QString& host);

// The addresses of a host; empty when it has none (it does not resolve).
using HostAddresses = QList<QHostAddress>;
// The addresses a caller found for a host (empty when none, or not asked).
using HostLookup = std::function<HostAddresses(const QString& host)>;

struct HostAnswer {
    HostAddresses addresses;
    QString error; // why there is none
};

class HostResolver {
public:
    // How long an answer of the system resolver is kept for known().
    static constexpr int kKeepMs = 5 * 60 * 1000;

    // The answer for host without asking anyone: an address, "localhost",
    // or what a lookup of the last kKeepMs answered; nullopt when it takes
    // a lookup.
    static std::optional<HostAnswer> known(const QString& host);
    // Looks host up; done runs later, from the event loop of context's
    // thread, unless context is gone first.
    static void lookup(const QString& host, QObject* context, std::function<void(const HostAnswer&)> done);
    // Looks every host up; done gets the answers as a lookup.
    static void lookupAll(const QStringList& hosts, QObject* context, std::function<void(const HostLookup&)> done);
    // The answer for host, waiting at most ms for the lookup, which runs on
    // a thread of its own; nullopt when it did not come in time. For a
    // thread that has nothing else to do meanwhile.
    static std::optional<HostAnswer> wait(const QString& host, int ms);
};

} // namespace platform::net
