#pragma once

// Which redirects a download follows, and which requests of a page go. A
// site may send its answer elsewhere, but an address that is not on this
// machine may not send the download (or a page's request) to one that is:
// that would have the downloader ask the user's own local services and save
// their answers. Redirects between addresses of one kind, and to private
// networks, are followed as browsers follow them.
//
// "This machine" is decided on the addresses a host name leads to, as the
// caller looked them up (hostresolver.h), never on the spelling alone.

#include "platform/net/hostresolver.h"

#include <QString>
#include <QUrl>

namespace platform::net {

// True when host names this machine by its spelling: "localhost" (and names
// below it), 127.0.0.0/8 in any form the resolver reads (127.1, 2130706433,
// 0x7f.1), ::1, IPv4 loopback mapped into IPv6, and the unspecified
// addresses 0.0.0.0 and ::.
bool IsLoopbackHost(const QString& host);

// A request to host may reach this machine: by its spelling, or because one
// of the addresses lookup gives for it is this machine's.
bool MayBeThisMachine(const QString& host, const HostLookup& lookup);
// host surely is this machine: by its spelling, or every address lookup
// gives for it (at least one) is this machine's.
bool SurelyThisMachine(const QString& host, const HostLookup& lookup);

// Why the redirect from one address to the next is refused; "" when it is
// followed. lookup gives the addresses of both hosts: for the first, the
// address its connection went to where there was one.
QString RedirectRefusal(const QUrl& from, const QUrl& to, const HostLookup& lookup);

} // namespace platform::net
