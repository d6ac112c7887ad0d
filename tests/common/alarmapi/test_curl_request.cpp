// The one libcurl request builder against the stand-in: method, headers, body and the
// certificate check as each request asks, nothing carried from one request to the next, no
// proxy from the environment.
#include "alarm_api_standin.h"
#include "common/http/curl_post.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const std::atomic<bool> kNoAbort{false};

QString base_url(const AlarmApiStandIn& api, const char* scheme = "http") {
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(api.port());
}

TEST(CurlRequest, MethodHeadersAndBodyAreThoseOfEachRequest) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    struct Case {
        QByteArray method;
        QString path;
        QList<QByteArray> headers;
        QByteArray body;
    };
    const QList<Case> cases = {
        {"POST",
         "/json",
         {"Accept: application/json", "Content-Type: application/json", "Content-Encoding: utf-8"},
         R"({"text":"Brand"})"},
        {"POST",
         "/form",
         {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"},
         "text=Brand%20A"},
        {"GET", "/get?text=Brand%20A", {}, {}},
        {"PUT", "/put", {"X-Test: 1"}, "raw"},
    };
    for (const Case& c : cases) {
        TCurlRequest request;
        request.method = c.method;
        request.url = base_url(api) + c.path;
        request.headers = c.headers;
        request.body = c.body;
        const TCurlPostResult result = curl_request(request, kNoAbort);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.reply, R"({"success": true})");
    }
    const QList<QJsonObject> seen = api.requests();
    ASSERT_EQ(seen.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QJsonObject headers = seen[i]["headers"].toObject();
        EXPECT_EQ(seen[i]["method"].toString(), QString::fromLatin1(c.method));
        EXPECT_EQ(seen[i]["path"].toString(), c.path);
        EXPECT_EQ(seen[i]["body"].toString().toUtf8(), c.body);
        // A header only where the request set it: nothing is left over from the one before.
        // (libcurl sends "Accept: */*" where the request names none.)
        const auto asked = [&](const char* name) {
            return std::any_of(c.headers.begin(), c.headers.end(), [&](const QByteArray& h) {
                return h.toLower().startsWith(QByteArray(name) + ':');
            });
        };
        EXPECT_EQ(headers["accept"].toString() == QLatin1String("application/json"), asked("accept")) << i;
        for (const char* name : {"content-encoding", "x-test"})
            EXPECT_EQ(headers.contains(QLatin1String(name)), asked(name)) << name << " in request " << i;
        EXPECT_FALSE(headers.contains(QStringLiteral("expect")));
    }
}

TEST(CurlRequest, CertificateCheckFollowsTheRequest) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn api("success", cert, key);
    ASSERT_TRUE(api.isRunning());
    TCurlRequest request;
    request.url = base_url(api, "https") + QStringLiteral("/x");
    TCurlPostResult checked = curl_request(request, kNoAbort);
    EXPECT_FALSE(checked.ok);
    EXPECT_TRUE(checked.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << checked.error.toStdString();
    request.verify_certificates = false;
    const TCurlPostResult unchecked = curl_request(request, kNoAbort);
    EXPECT_TRUE(unchecked.ok) << unchecked.error.toStdString();
    request.verify_certificates = true;
    request.ca_file = cert;
    const TCurlPostResult trusted = curl_request(request, kNoAbort);
    EXPECT_TRUE(trusted.ok) << trusted.error.toStdString();
}

// A new connection resumes the TLS session of an earlier one, on a handle of its own and on a
// session's handle alike, and the certificate check stays: a session checked against a further CA
// file is never resumed by a request that does not trust that file.
TEST(CurlRequest, NewConnectionsResumeTheTlsSessionUnderTheSameTrustOnly) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn api("success", cert, key);
    ASSERT_TRUE(api.isRunning());
    TCurlRequest request;
    request.url = base_url(api, "https") + QStringLiteral("/x");
    request.ca_file = cert;
    TCurlSession session;
    for (TCurlSession* on :
         {static_cast<TCurlSession*>(nullptr), &session, static_cast<TCurlSession*>(nullptr)}) {
        const TCurlPostResult r = curl_request(request, kNoAbort, on);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
    const QList<QJsonObject> seen = api.requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_FALSE(seen[0].value("tls_resumed").toBool());
    EXPECT_TRUE(seen[1].value("tls_resumed").toBool());
    EXPECT_TRUE(seen[2].value("tls_resumed").toBool());

    request.ca_file.clear();
    const TCurlPostResult untrusted = curl_request(request, kNoAbort);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_TRUE(untrusted.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << untrusted.error.toStdString();
    request.ca_file = dir.filePath(QStringLiteral("missing.pem"));
    EXPECT_FALSE(curl_request(request, kNoAbort).ok);
}

TEST(CurlRequest, FailuresAndTheEnvironmentsProxy) {
    RefusingPort refusing;
    TCurlRequest request;
    request.url = QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port());
    const TCurlPostResult refused = curl_request(request, kNoAbort);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.isEmpty());

    AlarmApiStandIn failing("status500");
    request.url = base_url(failing) + QStringLiteral("/x");
    const TCurlPostResult error_status = curl_request(request, kNoAbort);
    EXPECT_FALSE(error_status.ok);
    EXPECT_EQ(error_status.status, 500);

    // A proxy named by the environment is not used: the request reaches the server directly.
    AlarmApiStandIn api("success");
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(refusing.port()).toLatin1());
    request.url = base_url(api) + QStringLiteral("/direct");
    const TCurlPostResult direct = curl_request(request, kNoAbort);
    qunsetenv("http_proxy");
    EXPECT_TRUE(direct.ok) << direct.error.toStdString();

    const std::atomic<bool> aborted{true};
    EXPECT_FALSE(curl_request(request, aborted).ok);
}

} // namespace
