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
        const QHostAddress a = listen_address(QStringLiteral("[httptrigger] ip"), QLatin1String(c.ip),
                                              c.empty, [&lines](const QString& line) { lines << line; });
        EXPECT_EQ(a, c.expected) << a.toString().toStdString();
        EXPECT_EQ(lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{});
    }
}

// The connection to replace is the one heard from longest ago, of the address that holds its
// share; an address with room, or another address, replaces nothing.
TEST(ClientShares, TheLongestIdleConnectionOfAnAddressAtItsShare) {
    TClientShares shares(3);
    QObject a, b, c, d;
    shares.add(&a, QStringLiteral("10.0.0.1"));
    shares.add(&b, QStringLiteral("10.0.0.1"));
    shares.add(&d, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(shares.to_replace(QStringLiteral("10.0.0.1")), nullptr);
    shares.add(&c, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(shares.to_replace(QStringLiteral("10.0.0.1")), &a);
    shares.heard(&a);
    EXPECT_EQ(shares.to_replace(QStringLiteral("10.0.0.1")), &b);
    EXPECT_EQ(shares.to_replace(QStringLiteral("10.0.0.2")), nullptr);
    EXPECT_TRUE(shares.remove(&b));
    EXPECT_FALSE(shares.remove(&b));
    EXPECT_EQ(shares.to_replace(QStringLiteral("10.0.0.1")), nullptr);
    EXPECT_EQ(shares.size(), 3);
    EXPECT_EQ(shares.idle_ms(&b), -1);
    EXPECT_GE(shares.idle_ms(&c), 0);
    EXPECT_EQ(
        replaced_connection_line(QStringLiteral("CULTThread"), QStringLiteral("10.0.0.1"), 4, 61340),
        QStringLiteral(
            "!! CULTThread: [10.0.0.1] hält schon 4 Verbindungen, die am längsten stille (61.3 s ohne Daten) "
            "geschlossen"));
}

} // namespace
