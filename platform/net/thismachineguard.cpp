#include "platform/net/thismachineguard.h"

#include "platform/net/hostresolver.h"
#include "platform/net/redirectrule.h"

#include <algorithm>

namespace platform::net {

namespace {

bool isNetworkScheme(const QString& scheme)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ws"),
                                        QStringLiteral("wss"), QStringLiteral("ftp")};
    return schemes.contains(scheme.toLower());
}

} // namespace

ThisMachineGuard::Place ThisMachineGuard::placeOf(const QString& host)
{
    if (IsLoopbackHost(host))
        return Place::ThisMachine;
    std::optional<HostAnswer> answer = HostResolver::known(host);
    if (!answer && waitMs_ > 0)
        answer = HostResolver::wait(host, waitMs_);
    if (!answer) {
        // Known next time (a wait that ran out keeps what its lookup finds).
        if (waitMs_ <= 0)
            HostResolver::lookup(host, &context_, [](const HostAnswer&) {});
        return Place::Unknown;
    }
    const HostAddresses& addresses = answer->addresses;
    const qsizetype local = std::count_if(addresses.begin(), addresses.end(), IsLoopbackAddress);
    if (local == 0)
        return Place::Elsewhere;
    return local == addresses.size() ? Place::ThisMachine : Place::Both;
}

QString ThisMachineGuard::refusal(const QUrl& requester, const QUrl& target)
{
    if (!isNetworkScheme(target.scheme()))
        return {};
    // A local file's page is this machine's own.
    if (requester.isLocalFile())
        return {};
    const QString asker = requester.host();
    const QString host = target.host();
    const Place to = placeOf(host);
    if (to == Place::Elsewhere)
        return {};
    const Place from = asker.isEmpty() ? Place::Elsewhere : placeOf(asker);
    if (from == Place::ThisMachine)
        return {};
    if (to == Place::Unknown) {
        if (from == Place::Unknown)
            return QStringLiteral("%1 and the page's site %2 were not looked up yet: refused").arg(host, asker);
        return QStringLiteral("%1 was not looked up yet: refused").arg(host);
    }
    if (from == Place::Unknown)
        return QStringLiteral("the page's site %1 was not looked up yet, and %2 is on this machine: refused").arg(asker, host);
    return QStringLiteral("%1 is on this machine, and the page is not: refused").arg(host);
}

bool ThisMachineGuard::onThisMachine(const QUrl& address)
{
    if (address.isLocalFile())
        return true;
    return isNetworkScheme(address.scheme()) && placeOf(address.host()) == Place::ThisMachine;
}

} // namespace platform::net
