// The rule of which redirects a download follows, decided on where the
// names lead, and the lookups it is given.

#include "platform/net/hostresolver.h"
#include "platform/net/redirectrule.h"
#include "platform/net/thismachineguard.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

using platform::net::HostAddresses;
using platform::net::HostResolver;
using platform::net::IsLoopbackHost;
using platform::net::RedirectRefusal;

namespace {

// What the names of the cases lead to.
HostAddresses resolve(const QString& host)
{
    static const QHash<QString, HostAddresses> names = {
        {"home.z5.test", {QHostAddress("127.0.0.1")}},
        {"home6.z5.test", {QHostAddress("::1")}},
        {"both.z5.test", {QHostAddress("127.0.0.1"), QHostAddress("::1")}},
        {"split.z5.test", {QHostAddress("93.184.216.34"), QHostAddress("127.0.0.1")}},
        {"mapped.z5.test", {QHostAddress("::ffff:127.0.0.9")}},
        {"example.com", {QHostAddress("93.184.216.34")}},
        {"cdn.example.net", {QHostAddress("2606:2800:220:1::1")}},
        {"intranet.z5.test", {QHostAddress("192.168.1.10")}},
    };
    QString name = host.toLower();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return names.value(name);
}

} // namespace

TEST(RedirectRule, NothingElsewhereSendsADownloadToThisMachine)
{
    const struct {
        const char* from;
        const char* to;
        bool refused;
    } cases[] = {
        // From the web to this machine, in every spelling of it.
        {"http://example.com/f.bin", "http://127.0.0.1:8080/admin", true},
        {"https://example.com/f.bin", "http://127.9.8.7/", true},
        {"http://example.com/f.bin", "http://localhost:631/", true},
        {"http://example.com/f.bin", "http://LocalHost./", true},
        {"http://example.com/f.bin", "http://api.localhost/", true},
        {"http://example.com/f.bin", "http://[::1]:9000/", true},
        {"http://example.com/f.bin", "http://[::ffff:127.0.0.1]/", true},
        {"http://example.com/f.bin", "http://0.0.0.0:8080/", true},
        {"http://example.com/f.bin", "http://[::]/", true},
        {"http://example.com/f.bin", "http://127.1/", true},
        {"http://example.com/f.bin", "http://2130706433/", true},
        {"http://example.com/f.bin", "http://0x7f.0.0.1/", true},
        {"http://93.184.216.34/f.bin", "http://127.0.0.1/", true},
        // ... and by every name that leads there, wholly or in part.
        {"http://example.com/f.bin", "http://home.z5.test:8080/s.bin", true},
        {"http://example.com/f.bin", "http://HOME6.z5.test./s.bin", true},
        {"http://example.com/f.bin", "http://both.z5.test/s.bin", true},
        {"http://example.com/f.bin", "http://split.z5.test/s.bin", true},
        {"http://example.com/f.bin", "http://mapped.z5.test/s.bin", true},
        {"http://unknown.z5.test/f.bin", "http://home.z5.test/s.bin", true},
        // A site that only partly is this machine is not this machine.
        {"http://split.z5.test/f.bin", "http://127.0.0.1/", true},
        // Between addresses of one kind, and to private networks: followed.
        {"http://127.0.0.1:8080/f.bin", "http://127.0.0.1:9090/f.bin", false},
        {"http://localhost/f.bin", "http://[::1]/f.bin", false},
        {"http://home.z5.test/f.bin", "http://home6.z5.test/f.bin", false},
        {"http://both.z5.test/f.bin", "http://127.0.0.1/f.bin", false},
        {"http://example.com/f.bin", "http://cdn.example.net/f.bin", false},
        {"http://example.com/f.bin", "http://192.168.1.10/f.bin", false},
        {"http://example.com/f.bin", "http://intranet.z5.test/f.bin", false},
        {"http://127.0.0.1/f.bin", "http://example.com/f.bin", false},
        {"http://example.com/f.bin", "http://unknown.z5.test/f.bin", false},
        // Names that only look like this machine.
        {"http://example.com/f.bin", "http://127.0.0.1.example.com/", false},
        {"http://example.com/f.bin", "http://localhost.example.com/", false},
        {"http://example.com/f.bin", "http://128.0.0.1/", false},
    };
    for (const auto& c : cases) {
        const QString why = RedirectRefusal(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to)), resolve);
        EXPECT_EQ(!why.isEmpty(), c.refused) << c.from << " -> " << c.to;
    }
    EXPECT_FALSE(IsLoopbackHost(QString()));
    EXPECT_FALSE(IsLoopbackHost(QStringLiteral("home.z5.test"))) << "a name is judged on its addresses";
    EXPECT_TRUE(RedirectRefusal(QUrl("http://example.com/"), QUrl("http://home.z5.test/"), resolve).contains("home.z5.test"));
}

// Addresses and "localhost" answer at once; a name is looked up (the
// test-only names in the system resolver's place), later, and kept for
// those who cannot wait.
TEST(HostResolver, WhatANameLeadsTo)
{
    const testenv::HostMap map("evil.z5.test=127.0.0.1,::1 gone.z5.test= Away.Z5.test=93.184.216.34 *.wild.z5.test=10.0.0.1 "
                      "*.z5.test=");
    const struct {
        const char* host;
        QStringList addresses;
        bool knownBefore; // without a lookup (or looked up by a case before)
    } cases[] = {
        {"evil.z5.test", {"127.0.0.1", "::1"}, false},
        {"EVIL.z5.test.", {"127.0.0.1", "::1"}, true},
        {"away.z5.test", {"93.184.216.34"}, false},
        {"gone.z5.test", {}, false},
        {"a.b.wild.z5.test", {"10.0.0.1"}, false},
        {"other.z5.test", {}, false},
        {"127.1", {"127.0.0.1"}, true},
        {"0x7f.0.0.2", {"127.0.0.2"}, true},
        {"[::1]", {"::1"}, true},
        {"localhost", {"127.0.0.1", "::1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(HostResolver::known(host).has_value(), c.knownBefore);
        const auto answer = HostResolver::wait(host, 1000);
        ASSERT_TRUE(answer.has_value());
        QStringList got;
        for (const QHostAddress& a : answer->addresses)
            got << a.toString();
        EXPECT_EQ(got, c.addresses);
        EXPECT_EQ(answer->error.isEmpty(), !c.addresses.isEmpty());
        const auto kept = HostResolver::known(host);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->addresses, answer->addresses);
    }

    // A lookup answers from the event loop, never inside the call, and
    // keeps its answer.
    QObject context;
    std::optional<HostAddresses> found;
    HostResolver::lookup(QStringLiteral("x.wild.z5.test"), &context, [&](const platform::net::HostAnswer& a) { found = a.addresses; });
    EXPECT_FALSE(found.has_value());
    ASSERT_TRUE(testenv::waitFor([&] { return found.has_value(); }, 5000));
    EXPECT_EQ(*found, HostAddresses{QHostAddress("10.0.0.1")});
    EXPECT_TRUE(HostResolver::known(QStringLiteral("x.wild.z5.test")).has_value());

    // Both ends of a redirect at once.
    std::optional<platform::net::HostLookup> both;
    HostResolver::lookupAll({QStringLiteral("away.z5.test"), QStringLiteral("evil.z5.test")}, &context,
                            [&](const platform::net::HostLookup& l) { both = l; });
    ASSERT_TRUE(testenv::waitFor([&] { return both.has_value(); }, 5000));
    EXPECT_FALSE(RedirectRefusal(QUrl("http://away.z5.test/"), QUrl("http://evil.z5.test/"), *both).isEmpty());
    EXPECT_TRUE(RedirectRefusal(QUrl("http://away.z5.test/"), QUrl("http://gone.z5.test/"), *both).isEmpty());
}

// A page's request goes to this machine only from a page of this machine.
// A name not known yet is waited for, or refused at once and looked up for
// the next request.
TEST(ThisMachineGuard, APageOfElsewhereAsksNothingOfThisMachine)
{
    const testenv::HostMap map("g-evil.z5.test=127.0.0.1,::1 g-split.z5.test=93.184.216.34,127.0.0.1 g-away.z5.test=93.184.216.34 "
                      "g-home.z5.test=127.0.0.1 g-late.z5.test=127.0.0.1 g-later.z5.test=93.184.216.34 "
                      "g-wait.z5.test=127.0.0.1 *.z5.test=");
    for (const char* name : {"g-evil.z5.test", "g-split.z5.test", "g-away.z5.test", "g-home.z5.test"})
        ASSERT_TRUE(HostResolver::wait(QString::fromLatin1(name), 1000).has_value());
    platform::net::ThisMachineGuard guard;
    const struct {
        const char* requester;
        const char* target;
        bool refused;
    } cases[] = {
        {"http://g-away.z5.test/", "http://127.0.0.1:8080/secret", true},
        {"http://g-away.z5.test/", "http://[::1]:8080/secret", true},
        {"http://g-away.z5.test/", "ws://localhost:8080/", true},
        {"http://g-away.z5.test/", "http://g-evil.z5.test:8080/secret", true},
        {"http://g-away.z5.test/", "http://g-split.z5.test/", true},
        {"http://g-split.z5.test/", "http://127.0.0.1/", true},
        {"", "http://127.0.0.1/", true},
        {"http://g-away.z5.test/", "http://g-away.z5.test/exfil", false},
        {"http://g-away.z5.test/", "data:text/plain,x", false},
        {"http://127.0.0.1:8080/list.html", "http://127.0.0.1:8080/a.gif", false},
        {"http://g-home.z5.test/", "http://[::1]/a.gif", false},
        {"http://g-evil.z5.test:8080/", "http://g-evil.z5.test:8080/a.gif", false},
        {"file:///home/u/list.html", "http://127.0.0.1/a.gif", false},
    };
    for (const auto& c : cases) {
        const QString why = guard.refusal(QUrl(QString::fromLatin1(c.requester)), QUrl(QString::fromLatin1(c.target)));
        EXPECT_EQ(!why.isEmpty(), c.refused) << c.requester << " -> " << c.target << ": " << why.toStdString();
    }

    // Names nobody looked up: refused now, decided on their addresses later.
    const QUrl page("http://g-away.z5.test/");
    const QUrl late("http://g-late.z5.test/"), later("http://g-later.z5.test/");
    EXPECT_TRUE(guard.refusal(page, late).contains("not looked up")) << guard.refusal(page, late).toStdString();
    EXPECT_TRUE(guard.refusal(page, later).contains("not looked up"));
    ASSERT_TRUE(testenv::waitFor([&] { return HostResolver::known(QStringLiteral("g-later.z5.test")).has_value(); }, 5000));
    ASSERT_TRUE(testenv::waitFor([&] { return HostResolver::known(QStringLiteral("g-late.z5.test")).has_value(); }, 5000));
    EXPECT_TRUE(guard.refusal(page, late).contains("is on this machine"));
    EXPECT_TRUE(guard.refusal(page, later).isEmpty());

    // A guard that may wait decides at once.
    platform::net::ThisMachineGuard waiting(5000);
    EXPECT_TRUE(waiting.refusal(page, QUrl("http://g-wait.z5.test/")).contains("is on this machine"));

    // Whose pages are this machine's: those that lead only here.
    const struct {
        const char* page;
        bool here;
    } pages[] = {
        {"file:///home/u/list.html", true},  {"http://127.0.0.1:8080/list.html", true}, {"https://[::1]/", true},
        {"http://g-evil.z5.test/", true},    {"http://g-split.z5.test/", false},        {"http://g-away.z5.test/", false},
        {"http://g-gone.z5.test/", false},   {"data:text/html,x", false},
    };
    for (const auto& p : pages)
        EXPECT_EQ(waiting.onThisMachine(QUrl(QString::fromLatin1(p.page))), p.here) << p.page;
}
