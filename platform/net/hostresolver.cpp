#include "platform/net/hostresolver.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostInfo>
#include <QSet>
#include <QTimer>

#include <arpa/inet.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::net {

namespace {

constexpr int kMaxKept = 1024;

QString normalName(const QString& host)
{
    QString name = host.trimmed().toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// The test-only names: "name=address[,address] ..." from PLATFORM_HOST_MAP.
std::optional<HostAnswer> mapped(const QString& name)
{
    const QString map = qEnvironmentVariable("PLATFORM_HOST_MAP");
    if (map.isEmpty())
        return std::nullopt;
    for (const QString& entry : map.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        // "name", or "*.suffix" for every name below it.
        const QString pattern = normalName(entry.left(equals));
        if (pattern.startsWith(QLatin1String("*.")) ? !name.endsWith(pattern.mid(1)) : pattern != name)
            continue;
        HostAnswer answer;
        for (const QString& text : entry.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const std::optional<QHostAddress> address = AddressLiteral(text))
                answer.addresses << *address;
        if (answer.addresses.isEmpty())
            answer.error = QStringLiteral("Host not found");
        return answer;
    }
    return std::nullopt;
}

// The answer no lookup is needed for.
std::optional<HostAnswer> ownAnswer(const QString& name)
{
    if (name.isEmpty())
        return HostAnswer{{}, QStringLiteral("No host name")};
    if (const std::optional<QHostAddress> address = AddressLiteral(name))
        return HostAnswer{{*address}, {}};
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return HostAnswer{{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}, {}};
    return std::nullopt;
}

struct Kept {
    HostAnswer answer;
    QDeadlineTimer until;
};

// Never destroyed: a lookup thread that outlived its wait may still keep
// its answer while the process ends.
std::mutex& keptMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

QHash<QString, Kept>& keptAnswers()
{
    static auto* kept = new QHash<QString, Kept>;
    return *kept;
}

// The names whose lookup a wait gave up on, still running.
QSet<QString>& lateLookups()
{
    static auto* late = new QSet<QString>;
    return *late;
}

void keep(const QString& name, const HostAnswer& answer)
{
    std::lock_guard<std::mutex> guard(keptMutex());
    QHash<QString, Kept>& kept = keptAnswers();
    if (kept.size() >= kMaxKept) {
        kept.removeIf([](const QHash<QString, Kept>::iterator& it) { return it->until.hasExpired(); });
        if (kept.size() >= kMaxKept)
            kept.clear();
    }
    kept.insert(name, Kept{answer, QDeadlineTimer(HostResolver::kKeepMs)});
}

HostAnswer answerOf(const QHostInfo& info)
{
    HostAnswer answer;
    answer.addresses = info.addresses();
    if (answer.addresses.isEmpty())
        answer.error = info.errorString().isEmpty() ? QStringLiteral("Host not found") : info.errorString();
    return answer;
}

} // namespace

bool IsLoopbackAddress(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address();
        return (v4 >> 24) == 127 || v4 == 0;
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    if (address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6))
        return true;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped && ((v4 >> 24) == 127 || v4 == 0);
}

std::optional<QHostAddress> AddressLiteral(const QString& host)
{
    const QString name = normalName(host);
    if (name.isEmpty())
        return std::nullopt;
    // The resolver's own reading of an IPv4 address, with its short and
    // numeric forms.
    in_addr v4{};
    if (!name.contains(QLatin1Char(':'))) {
        if (::inet_aton(name.toLatin1().constData(), &v4) == 0)
            return std::nullopt;
        return QHostAddress(ntohl(v4.s_addr));
    }
    const QHostAddress address(name);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    return address;
}

std::optional<HostAnswer> HostResolver::known(const QString& host)
{
    const QString name = normalName(host);
    if (std::optional<HostAnswer> own = ownAnswer(name))
        return own;
    std::lock_guard<std::mutex> guard(keptMutex());
    const auto it = keptAnswers().constFind(name);
    if (it == keptAnswers().constEnd() || it->until.hasExpired())
        return std::nullopt;
    return it->answer;
}

void HostResolver::lookup(const QString& host, QObject* context, std::function<void(const HostAnswer&)> done)
{
    const QString name = normalName(host);
    std::optional<HostAnswer> answer = ownAnswer(name);
    // The test-only names stand for the system resolver, and are kept as its answers are.
    if (!answer && (answer = mapped(name)))
        keep(name, *answer);
    if (answer) {
        QTimer::singleShot(0, context, [done = std::move(done), answer = *answer] { done(answer); });
        return;
    }
    QHostInfo::lookupHost(name, context, [name, done = std::move(done)](const QHostInfo& info) {
        const HostAnswer found = answerOf(info);
        keep(name, found);
        done(found);
    });
}

void HostResolver::lookupAll(const QStringList& hosts, QObject* context, std::function<void(const HostLookup&)> done)
{
    struct Collected {
        QHash<QString, HostAddresses> addresses;
        qsizetype waiting = 0;
        std::function<void(const HostLookup&)> done;
    };
    auto collected = std::make_shared<Collected>();
    collected->done = std::move(done);
    QStringList names;
    for (const QString& host : hosts)
        if (!names.contains(normalName(host)))
            names << normalName(host);
    collected->waiting = names.size();
    const auto finish = [collected] {
        const QHash<QString, HostAddresses> addresses = collected->addresses;
        collected->done([addresses](const QString& host) { return addresses.value(normalName(host)); });
    };
    if (names.isEmpty()) {
        QTimer::singleShot(0, context, finish);
        return;
    }
    for (const QString& name : names) {
        lookup(name, context, [collected, name, finish](const HostAnswer& answer) {
            collected->addresses.insert(name, answer.addresses);
            if (--collected->waiting == 0)
                finish();
        });
    }
}

std::optional<HostAnswer> HostResolver::wait(const QString& host, int ms)
{
    const QString name = normalName(host);
    if (std::optional<HostAnswer> own = ownAnswer(name))
        return own;
    if (std::optional<HostAnswer> test = mapped(name)) {
        keep(name, *test);
        return test;
    }
    {
        // A name that did not answer in time is not waited for again while
        // its lookup still runs.
        std::lock_guard<std::mutex> guard(keptMutex());
        if (lateLookups().contains(name))
            return std::nullopt;
    }
    auto promise = std::make_shared<std::promise<HostAnswer>>();
    std::future<HostAnswer> future = promise->get_future();
    // The thread may outlive the wait: it keeps the answer for later callers.
    std::thread([name, promise] {
        const HostAnswer found = answerOf(QHostInfo::fromName(name));
        keep(name, found);
        {
            std::lock_guard<std::mutex> guard(keptMutex());
            lateLookups().remove(name);
        }
        promise->set_value(found);
    }).detach();
    if (future.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready)
        return future.get();
    std::lock_guard<std::mutex> guard(keptMutex());
    // Unless it answered just now.
    if (const auto it = keptAnswers().constFind(name); it != keptAnswers().constEnd() && !it->until.hasExpired())
        return it->answer;
    lateLookups().insert(name);
    return std::nullopt;
}

} // namespace platform::net
