#include "platform/net/redirectrule.h"

#include <algorithm>

namespace platform::net {

bool IsLoopbackHost(const QString& host)
{
    if (const std::optional<QHostAddress> address = AddressLiteral(host))
        return IsLoopbackAddress(*address);
    QString name = host.trimmed().toLower();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

bool MayBeThisMachine(const QString& host, const HostLookup& lookup)
{
    if (IsLoopbackHost(host))
        return true;
    const HostAddresses addresses = lookup ? lookup(host) : HostAddresses();
    return std::any_of(addresses.begin(), addresses.end(), IsLoopbackAddress);
}

bool SurelyThisMachine(const QString& host, const HostLookup& lookup)
{
    if (IsLoopbackHost(host))
        return true;
    const HostAddresses addresses = lookup ? lookup(host) : HostAddresses();
    return !addresses.isEmpty() && std::all_of(addresses.begin(), addresses.end(), IsLoopbackAddress);
}

QString RedirectRefusal(const QUrl& from, const QUrl& to, const HostLookup& lookup)
{
    if (SurelyThisMachine(from.host(), lookup) || !MayBeThisMachine(to.host(), lookup))
        return {};
    return QStringLiteral("redirected from %1 to this machine (%2): refused").arg(from.host(), to.host());
}

} // namespace platform::net
