#include "admin/ui/net/net_http_client.h"
#include "common/settings/settings_records.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/common/alarmapi/alarm_api_standin.h"

namespace {

struct CaFile {
    explicit CaFile(const QString& path) { qputenv("BVWINS_CA_FILE", path.toUtf8()); }
    ~CaFile() { qunsetenv("BVWINS_CA_FILE"); }
};

} // namespace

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
        EXPECT_EQ(refused.status, 0);
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().startsWith(QStringLiteral("!!! NetHTTP Exception: [")) &&
                    log.first().endsWith(QLatin1Char(']')) && log.first().size() > 26)
            << log.first().toStdString();
    }
    {
        // Nobody listens: the transfer fails as well.
        log.clear();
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
    const CaFile ca(cert);
    log.clear();
    const TNetHTTPClient client(TProxySettings{}, logger);
    const auto ok =
        client.post_json(api.url(QStringLiteral("https")), R"({"action":"getgroups","apikey":"k"})");
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(log.isEmpty());
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests().first().value("body").toString(),
              QStringLiteral(R"({"action":"getgroups","apikey":"k"})"));

    AlarmApiStandIn failing(QStringLiteral("status500"), cert, key);
    const auto failed = client.post_json(failing.url(QStringLiteral("https")), "{}");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.status, 500);
    ASSERT_EQ(log.size(), 1);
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
    for (const auto& c : cases) {
        QStringList log;
        const TNetHTTPClient client(c.proxy, [&log](const QString& line) { log << line; });
        EXPECT_EQ(log, c.lines);
        for (const QString& line : log)
            EXPECT_FALSE(line.contains(QStringLiteral("geheim")));
    }
}
