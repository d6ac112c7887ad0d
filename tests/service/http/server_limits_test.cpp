// The parts every server shares: the listening address from an `ip` setting and the shares of the
// client addresses.

#include "service/receivers/server_limits/client_shares.h"
#include "service/receivers/server_limits/listen_address.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// An address as it stands, a name resolved (its first IPv4 address), empty the server's own
// choice, anything else 127.0.0.1 only with a "!!" line: never every address by mistake.
TEST(ListenAddress, AnAddressANameEmptyOrLoopbackWithALine) {
    struct Case {
        const char* ip;
        QHostAddress empty;
        QHostAddress expected;
        const char* line; // nullptr: none
    };
    const QHostAddress any(QHostAddress::Any);
    const QHostAddress loopback(QHostAddress::LocalHost);
    const Case cases[] = {
        {"192.168.10.5", any, QHostAddress(QStringLiteral("192.168.10.5")), nullptr},
        {" 127.0.0.2 ", any, QHostAddress(QStringLiteral("127.0.0.2")), nullptr},
        {"::1", any, QHostAddress(QStringLiteral("::1")), nullptr},
        {"localhost", any, loopback, "[httptrigger] ip [localhost]: 127.0.0.1"},
        {"keine-adresse.invalid", any, loopback,
         "!! [httptrigger] ip [keine-adresse.invalid] ist weder IP-Adresse noch auflösbarer Name: Server "
         "nur auf 127.0.0.1"},
        {"station pc", any, loopback,
         "!! [httptrigger] ip [station pc] ist weder IP-Adresse noch auflösbarer Name: Server nur auf "
         "127.0.0.1"},
        {"", any, any, nullptr},
        {"  ", loopback, loopback, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        QStringList lines;
        bool unresolved = true;
        const QHostAddress a = listen_address(
            QStringLiteral("[httptrigger] ip"), QLatin1String(c.ip), c.empty,
            [&lines](const QString& line) { lines << line; }, &unresolved);
        EXPECT_EQ(a, c.expected) << a.toString().toStdString();
        EXPECT_EQ(lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{});
        // Only a name that did not resolve is worth another look at a retry.
        EXPECT_EQ(unresolved, c.line && c.line[0] == '!');
    }
}

// A new connection takes a free place; at its address's share, or at the server's cap from an
// address that holds connections, it takes the place of that address's longest-idle connection
// once its peer has been silent for 30 s, and is refused while it has not; over the cap from an
// address that holds none it is refused. Refusals and replacements are counted into lines.
TEST(ClientShares, AReconnectReplacesItsAddressesStaleConnectionNeverALiveOne) {
    qint64 now = 0;
    QStringList lines;
    TClientShares shares(
        {QStringLiteral("CULTThread"), 4, 2}, [&lines](const QString& l) { lines << l; },
        [&now] { return now; });
    const QString one = QStringLiteral("10.0.0.1");
    QObject a, b, c, d, e;
    using A = TClientShares::Admission;
    const auto same = [](A x, A y) { return x.admitted == y.admitted && x.replaces == y.replaces; };
    EXPECT_TRUE(same(shares.admit(one), A{true, nullptr}));
    shares.add(&a, one);
    now = 1000;
    EXPECT_TRUE(same(shares.admit(one), A{true, nullptr}));
    shares.add(&b, one);
    EXPECT_TRUE(same(shares.admit(one), A{false, nullptr})) << "both live";
    now = 31'000; // a silent for 31 s, b for 30 s
    shares.heard(&a);
    EXPECT_EQ(shares.idle_ms(&b), 30'000);
    EXPECT_TRUE(same(shares.admit(one), A{true, &b})) << "the longest idle, not the one heard last";
    EXPECT_EQ(shares.idle_ms(&b), -1);
    EXPECT_FALSE(shares.remove(&b));
    shares.add(&c, one);
    shares.add(&d, QStringLiteral("10.0.0.2"));
    shares.add(&e, QStringLiteral("10.0.0.3"));
    ASSERT_EQ(shares.size(), 4);
    // At the cap: an address that holds nothing is refused; one whose connection is live too.
    EXPECT_TRUE(same(shares.admit(QStringLiteral("10.0.0.4")), A{false, nullptr}));
    now = 60'000;
    shares.heard(&d);
    EXPECT_TRUE(same(shares.admit(QStringLiteral("10.0.0.2")), A{false, nullptr}));
    // Its connection silent for 30 s: below its share, the address still gets its reconnect in.
    now = 90'000;
    EXPECT_TRUE(same(shares.admit(QStringLiteral("10.0.0.2")), A{true, &d}));
    EXPECT_EQ(shares.size(), 3);
    shares.flush();
    // The first of each kind at once, the rest of that second together.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{
                  "!! CULTThread: Verbindungen abgewiesen: 1 (höchstens 2 zugleich je Adresse)",
                  "!! CULTThread: am längsten stille Verbindungen für neue derselben Adresse geschlossen: 1 "
                  "(zuletzt [10.0.0.1], 30.0 s ohne Daten)",
                  "!! CULTThread: Verbindungen abgewiesen: 1 (höchstens 4 zugleich)",
              }));
    // The second of a kind waits for the flush only while its kind's last line is less than a second
    // old on the real clock: a stall of the machine in between writes it at once, before the other.
    QStringList rest = lines.mid(3);
    rest.sort();
    EXPECT_EQ(rest,
              (QStringList{
                  "!! CULTThread: Verbindungen abgewiesen: 1 (höchstens 4 zugleich)",
                  "!! CULTThread: am längsten stille Verbindungen für neue derselben Adresse geschlossen: 1 "
                  "(zuletzt [10.0.0.2], 30.0 s ohne Daten)",
              }));
}

} // namespace
