#pragma once

// The rule of a page's own requests: a page of a site that is not this
// machine makes no request to this machine, by any spelling of its address
// or any name that resolves there. Pages of this machine (a file, a
// loopback address, a name that resolves only there) go where they like.
//
// The rule is asked with each request before it leaves, and must answer at
// once. A host whose addresses are not known yet is either waited for (a
// bounded wait, for a process whose thread has nothing else to do) or the
// request is refused and the host looked up, so that its next request is
// decided on its addresses.

#include <QObject>
#include <QString>
#include <QUrl>

namespace platform::net {

class ThisMachineGuard {
public:
    // waitMs > 0: a lookup is waited for that long; 0: never waited for.
    explicit ThisMachineGuard(int waitMs = 0) : waitMs_(waitMs) {}

    // Why a request to target, asked for by requester (the page or frame
    // that makes it, or the address a redirect comes from), is refused; ""
    // when it goes. Only network addresses are judged.
    QString refusal(const QUrl& requester, const QUrl& target);
    // The page at address is this machine's: a local file, or a network
    // address whose host leads only here.
    bool onThisMachine(const QUrl& address);

private:
    enum class Place { ThisMachine, Elsewhere, Both, Unknown };
    Place placeOf(const QString& host);

    int waitMs_;
    QObject context_; // the lookups this guard started report to it
};

} // namespace platform::net
