/*
 * Drives TNetHTTPClient::post_json against AlarmApiStandIn servers over plain HTTP and over TLS
 * with a certificate made for the test, and checks the result fields ok, status and error together
 * with the lines passed to the logger callback. The certificate is trusted only while a CaFile for
 * it is alive, so each case picks trusted or untrusted by whether one exists. Collecting the log
 * in a QStringList lets the tests require an exact number of lines, their prefixes, and that a
 * proxy password appears in none of them.
 */
#include "admin/ui/net/net_http_client.h"
#include "common/settings/settings_records.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/alarmapi/alarm_api_standin.h"

TEST(NetHttpClient, PostsJsonOverVerifiedTlsAndReportsFailedReplies) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    QStringList log;
    const auto logger = [&log](const QString& line) { log << line; };

    AlarmApiStandIn api(QStringLiteral("success"), cert, key);
    ASSERT_TRUE(api.isRunning());
    {
        // The stand-in's certificate is trusted only through BVWINS_CA_FILE: the transfer fails.
        const TNetHTTPClient untrusted(TProxySettings{}, logger);
        const auto refused = untrusted.post_json(api.url(QStringLiteral("https")), "{}");
        EXPECT_FALSE(refused.ok);
        // A transfer that got no HTTP reply reports status 0, which sets it apart from the server
        // error with status 500 further down.
        EXPECT_EQ(refused.status, 0);
        ASSERT_EQ(log.size(), 1);
        // Only the frame of the line is fixed. Prefix and closing bracket take 25 characters, so
        // more than 26 means at least two characters between the brackets.
        EXPECT_TRUE(log.first().startsWith(QStringLiteral("!!! NetHTTP Exception: [")) &&
                    log.first().endsWith(QLatin1Char(']')) && log.first().size() > 26)
            << log.first().toStdString();
    }
    {
        // Nobody listens: the transfer fails as well.
        log.clear();
        // Listening and closing again gives a local port on which nobody listens when the request
        // is made.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        const TNetHTTPClient client(TProxySettings{}, logger);
        EXPECT_FALSE(client.post_json(QStringLiteral("http://127.0.0.1:%1/").arg(port), "{}").ok);
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().startsWith(QStringLiteral("!!! NetHTTP Exception: [")))
            << log.first().toStdString();
    }
    // From here to the end of the test the certificate is trusted, which also covers the status500
    // server built with the same certificate.
    const CaFile ca(cert);
    log.clear();
    const TNetHTTPClient client(TProxySettings{}, logger);
    const auto ok =
        client.post_json(api.url(QStringLiteral("https")), R"({"action":"getgroups","apikey":"k"})");
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.status, 200);
    // A successful post writes no log line at all.
    EXPECT_TRUE(log.isEmpty());
    ASSERT_EQ(api.requests().size(), 1);
    // The body arrives exactly as passed, so post_json sends the JSON text without changing it.
    EXPECT_EQ(api.requests().first().value("body").toString(),
              QStringLiteral(R"({"action":"getgroups","apikey":"k"})"));

    AlarmApiStandIn failing(QStringLiteral("status500"), cert, key);
    const auto failed = client.post_json(failing.url(QStringLiteral("https")), "{}");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.status, 500);
    ASSERT_EQ(log.size(), 1);
    // A reply with an error status is logged as Error, not Exception, and the line carries the
    // status code.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("!!! NetHTTP Error: [")) && log.first().contains("500"))
        << log.first().toStdString();
}

TEST(NetHttpClient, ProxyIsLoggedWithoutItsPassword) {
    const struct {
        TProxySettings proxy;
        QStringList lines;
    } cases[] = {
        {TProxySettings{}, {}},
        {TProxySettings{QStringLiteral("proxy.lan"), 3128, {}, {}},
         {QStringLiteral("Proxy:[proxy.lan:3128]")}},
        {TProxySettings{QStringLiteral("proxy.lan"), 8080, QStringLiteral("bv"), QStringLiteral("geheim")},
         {QStringLiteral("Proxy:[proxy.lan:8080]"), QStringLiteral("Proxy-User:[bv]"),
          QStringLiteral("Proxy-Password set!")}},
    };
    // The lines are compared right after construction, before any request, so the client logs its
    // proxy settings when it is built. No host gives no lines; a user adds a user line; a password
    // adds only the fixed "Proxy-Password set!".
    for (const auto& c : cases) {
        QStringList log;
        const TNetHTTPClient client(c.proxy, [&log](const QString& line) { log << line; });
        EXPECT_EQ(log, c.lines);
        // Beyond the exact lines, the password text itself must appear in no line.
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QStringLiteral("geheim")));
    }
}

// Above debug level 1 a new TLS connection names the server's certificate once it was checked;
// an untrusted certificate still ends the transfer and is named nowhere.
TEST(NetHttpClient, NamesTheServerCertificateOfANewTlsConnectionAboveDebugLevelOne) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn tls(QStringLiteral("success"), cert, key);
    AlarmApiStandIn plain(QStringLiteral("success"));
    ASSERT_TRUE(tls.isRunning() && plain.isRunning());
    const QString named = QStringLiteral("NetHTTP ValidateServerCertificate: [127.0.0.1]");
    struct TCase {
        QString url;
        bool trusted;
        int debug_level;
        bool ok;
        QStringList lines;
    };
    // Level 2 on a trusted TLS connection names the host; level 1 names nothing; plain HTTP has no
    // certificate to name; an untrusted certificate fails the post and names nothing.
    const TCase cases[] = {
        {tls.url(QStringLiteral("https")), true, 2, true, {named}},
        {tls.url(QStringLiteral("https")), true, 1, true, {}},
        {plain.url(), true, 2, true, {}},
        {tls.url(QStringLiteral("https")), false, 2, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " debug " + std::to_string(c.debug_level));
        // The optional holds a CaFile only in trusted cases and drops it at the end of each pass,
        // so the untrusted case runs with no CaFile alive.
        std::optional<CaFile> ca;
        if (c.trusted)
            ca.emplace(cert);
        QStringList log;
        TNetHTTPClient client(TProxySettings{}, [&log](const QString& line) { log << line; });
        client.debug_level = c.debug_level;
        EXPECT_EQ(client.post_json(c.url, "{}").ok, c.ok);
        // Only lines mentioning ValidateServerCertificate are compared; other log lines do not
        // affect the case.
        EXPECT_EQ(log.filter(QStringLiteral("ValidateServerCertificate")), c.lines);
    }
}
