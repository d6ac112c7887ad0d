// The administration program's alarm-API client: the request object and the one-shot, its lines
// and its reading of replies, against the stand-in alarm API on loopback.

#include "alarm_api_standin.h"

#include "common/alarmapi/bvhttp_request_object.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

// Only the first four characters of this key reach the recorded calls, because `wire` cuts every
// key with `left(4)`, so expectations read "ABCD".
const QString kKey = QStringLiteral("ABCD123456EFGHIJKLMNOPQRSTUV");

// Builds admin-variant settings with a single attempt and no pause between attempts, so a failed
// transfer ends at once. Tests that need more log lines raise `debug_level`, and tests that need
// another variant or more retries change the returned copy.
TBVHTTP_Settings admin_settings(const QString& url, int debug_level = 0) {
    TBVHTTP_Settings s;
    s.url = url;
    s.retries = 1;
    s.retry_seconds = 0;
    s.debug_level = debug_level;
    s.variant = TBVHTTP_Variant::Admin;
    return s;
}

// Records what the events report, from whichever thread raises them.
struct Recorded {
    // Mutable so that the const `all()` can lock it; a one-shot raises its events from another
    // thread while the test thread may read.
    mutable std::mutex mutex;
    QStringList calls;
    // Parallel to `calls`: entry i is the thread that raised call i, which lets a test check where
    // events ran.
    QList<Qt::HANDLE> threads;
    void add(const QString& call) {
        std::lock_guard lock(mutex);
        calls << call;
        threads << QThread::currentThreadId();
    }
    // Returns a copy taken under the lock, so callers can loop over it without holding the mutex.
    QStringList all() const {
        std::lock_guard lock(mutex);
        return calls;
    }
    // Keeps the recorded order; matching on a prefix lets a test ignore variable tails such as
    // error texts or dates.
    QStringList starting(const QString& prefix) const {
        QStringList out;
        for (const QString& c : all())
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    // Turns each event the tests look at into one line, "kind text". Logging lines get the prefix
    // "log ", so a client line "DoTerminate" is recorded as "log DoTerminate". `SendSMS` stays
    // unwired; the SMS test sets its own.
    void wire(TBVHTTP_Events& e) {
        e.Logging = [this](const QString& t) { add("log " + t); };
        e.On_bv_apikey_success = [this](const QString& k) { add("success " + k.left(4)); };
        // Code first, then the key's prefix: code -1 with `kKey` gives "keyerror -1 ABCD".
        e.On_bv_apikey_error = [this](int c, const QString& k) {
            add(QString("keyerror %1 %2").arg(c).arg(k.left(4)));
        };
        e.On_bv_triggeralarm_error = [this](const QString& t) { add("triggererror " + t); };
        // IDs are joined with commas: ["7","8"] becomes "triggersuccess 7,8", and an empty list
        // leaves "triggersuccess ".
        e.On_bv_triggeralarm_success = [this](const QStringList& ids) {
            add("triggersuccess " + ids.join(','));
        };
        e.On_http_error = [this](const QString& t) { add("httperror " + t); };
        e.On_http_success = [this] { add("httpsuccess"); };
    }
};

} // namespace

TEST(AlarmApiRequestObject, SendsInTheCallersThreadAndResetDataKeepsWhatTheProgramKeeps) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    TBVHTTP_RequestObject client(admin_settings(api.url()));
    Recorded seen;
    seen.wire(client.events);
    client.data.Faction = apiTriggerGroupAlarm;
    client.data.Fapi_key = kKey;
    client.data.Fgruppenkuerzel = "GRP1";
    client.data.Fnachricht = "Brand";
    client.data.Fstichwort = "B3";
    client.data.Fraw = "roh";
    client.data.Feventid = "E1";
    client.data.Fdelay = 5;
    client.data.Frequired_updates = 2;
    // Every field was filled first, so the checks below show which fields the admin variant clears
    // and which it keeps.
    client.ResetData();
    EXPECT_EQ(client.data.Faction, apiQualify);
    EXPECT_EQ(client.data.Fapi_key, QString());
    EXPECT_EQ(client.data.Fgruppenkuerzel, QString());
    EXPECT_EQ(client.data.Fnachricht, QString());
    EXPECT_EQ(client.data.Fdelay, 0);
    EXPECT_EQ(client.data.Frequired_updates, 0);
    // Kept for the next request, as the administration program's client keeps them.
    EXPECT_EQ(client.data.Fstichwort, "B3");
    EXPECT_EQ(client.data.Fraw, "roh");
    EXPECT_EQ(client.data.Feventid, "E1");

    // `ResetData` cleared the key, so it is set again before sending.
    client.data.Fapi_key = kKey;
    client.data.Fversion = "1.0";
    // `DoHTTPsend` works synchronously: it returns only after the reply was read and its events
    // were raised, so `seen` is complete here.
    ASSERT_TRUE(client.DoHTTPsend());
    EXPECT_TRUE(seen.all().contains("httpsuccess"));
    // Every event, logging included, ran on the calling thread.
    for (const Qt::HANDLE thread : seen.threads)
        EXPECT_EQ(thread, QThread::currentThreadId());
    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value("body").toString().toUtf8()).object();
    EXPECT_EQ(body.value("action").toString(), "qualify");

    // The service's client empties every text field.
    TBVHTTP_Settings service = admin_settings(api.url());
    service.variant = TBVHTTP_Variant::Service;
    // Same URL and debug level as above; only the variant differs, and with it what `ResetData`
    // keeps.
    TBVHTTP_RequestObject other(service);
    other.data.Fstichwort = "B3";
    other.ResetData();
    EXPECT_EQ(other.data.Fstichwort, QString());
}

TEST(AlarmApiRequestObject, OneShotRunsOnceInItsThreadEndsInTheOwnersAndFreesItself) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setActionReply(
        "update",
        R"({"files":[{"filename":"BVWINS","version":"2.0","url":"http://127.0.0.1/f/","name":"bvwins.zip"}]})"));
    // On the heap, because `SetFreeOnTerminate(true)` makes the object delete itself after it
    // ends; the test never deletes it.
    auto* client = new TBVHTTP_RequestObject(admin_settings(api.url(), 2));
    // `QPointer` turns null when the object is destroyed, so the test can wait for the
    // self-deletion without touching a freed pointer.
    QPointer<TBVHTTP_RequestObject> alive(client);
    Recorded seen;
    seen.wire(client->events);
    client->data.Faction = apiUpdate;
    // Mixed-case name and local version; the request body below carries the name as "bvwins" and
    // channel 0.
    client->lists.insertUpdateFile("BVWinS", "1.5.2.65", 0);
    client->SetFreeOnTerminate(true);
    int offered = -1;
    Qt::HANDLE ended_in = nullptr;
    // With `client` as context, the slot runs in the thread that owns it, here the test thread
    // whose event loop `qWaitFor` turns. It reads the download list before the object is freed:
    // one file is offered by the reply set above.
    QObject::connect(client, &TBVHTTP_RequestObject::OnTerminate, client, [&] {
        offered = int(client->lists.downloadList().size());
        ended_in = QThread::currentThreadId();
    });
    client->start();
    // `qWaitFor` processes events for up to 30 s until the object is gone; `OnTerminate` is
    // delivered during this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 30000));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(ended_in, QThread::currentThreadId());
    EXPECT_EQ(api.requests().size(), 1);
    const QStringList calls = seen.all();
    EXPECT_TRUE(calls.contains("log Execute DoHTTPsend"));
    EXPECT_TRUE(calls.contains("log DoTerminate"));
    EXPECT_TRUE(calls.contains("log DoTerminate ende"));
    EXPECT_TRUE(calls.contains("log upd_name: [bvwins.zip]"));
    // At least one event came from a thread other than the test's, unlike `DoHTTPsend` called
    // directly.
    bool other_thread = false;
    for (const Qt::HANDLE thread : seen.threads)
        other_thread = other_thread || thread != QThread::currentThreadId();
    EXPECT_TRUE(other_thread);
    // The request's files carry their members in their order.
    EXPECT_EQ(api.requests()[0].value("body").toString(),
              R"({"action":"update","files":[{"version":"1.5.2.65","filename":"bvwins","channel":0}]})");
}

TEST(AlarmApiRequestObject, LinesOfTheTransferAndReplies) {
    {
        // No reply at all: the administration program says so; the service's client does not.
        RefusingPort refusing;
        const QString url = QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(refusing.port());
        // Both variants report `httperror` once; only the admin variant adds its two log lines.
        for (const TBVHTTP_Variant variant : {TBVHTTP_Variant::Admin, TBVHTTP_Variant::Service}) {
            TBVHTTP_Settings s = admin_settings(url);
            s.variant = variant;
            TBVHTTP_RequestObject client(s);
            Recorded seen;
            seen.wire(client.events);
            EXPECT_FALSE(client.DoHTTPsend());
            const bool admin = variant == TBVHTTP_Variant::Admin;
            EXPECT_EQ(seen.starting("log !! NetHTTP, kein Ergebnis").size(), admin ? 1 : 0);
            EXPECT_EQ(seen.starting("log !!! NetHTTPClientRequestError:").size(), admin ? 1 : 0);
            EXPECT_EQ(seen.starting("httperror").size(), 1);
        }
    }
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    struct TCase {
        const char* reply;
        int debug_level;
        bool delivered;
        QStringList expected; // in this order among the calls
    };
    const TCase cases[] = {
        {R"({"error":true})", 0, true, {"keyerror 0 ABCD", "httpsuccess"}},
        {R"({"success":true})", 0, true, {"success ABCD", "httpsuccess"}},
        {R"({"errorcode":"keine Zahl","success":true})", 0, true, {"success ABCD", "keyerror -1 ABCD"}},
        {R"({"triggergroupalarm":{"error":true,"errortext":"kaputt"}})", 0, true, {"triggererror kaputt"}},
        {R"({"triggergroupalarm":{"eventid":[]}})", 0, true, {"triggererror "}},
        {R"({"triggergroupalarm":{"eventid":["7","8"]}})", 0, true, {"triggersuccess 7,8"}},
        {R"({"success":true})",
         6,
         true,
         {"log NetHTTPClientSendData OK", "log NetHTTPClientReceiveData OK",
          "log NetHTTPClientRequestCompleted OK"}},
        // A top level that is no object, and no JSON at all, deliver nothing.
        {"[1,2]", 0, false, {"log !!! Error parse_json:[reply is no JSON object]", "httperror JSON Error"}},
        {"<html>Anmeldung</html>", 0, false, {"httperror JSON Error"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_TRUE(api.setActionReply("qualify", QString::fromUtf8(c.reply)));
        TBVHTTP_RequestObject client(admin_settings(api.url(), c.debug_level));
        Recorded seen;
        seen.wire(client.events);
        client.ResetData();
        client.data.Fapi_key = kKey;
        EXPECT_EQ(client.DoHTTPsend(), c.delivered);
        // Keeps only the expected calls, in recorded order. Comparing that list with `expected`
        // checks both presence and relative order while other log lines are ignored: [log,
        // "success ABCD", log, "keyerror -1 ABCD"] gives the expected pair.
        QStringList found;
        for (const QString& call : seen.all())
            if (c.expected.contains(call))
                found << call;
        EXPECT_EQ(found, c.expected);
    }
}

TEST(AlarmApiRequestObject, OneBadMemberLeavesTheOthersToBeRead) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    // One reply with two members, so a failure in handling the first can be seen not to stop the
    // second.
    ASSERT_TRUE(api.setActionReply("qualify", R"({"error":true,"success":true})"));
    for (const TBVHTTP_Variant variant : {TBVHTTP_Variant::Admin, TBVHTTP_Variant::Service}) {
        TBVHTTP_Settings s = admin_settings(api.url());
        s.variant = variant;
        TBVHTTP_RequestObject client(s);
        Recorded seen;
        seen.wire(client.events);
        // Replaces the wired handler: the key-error handler throws instead of recording.
        client.events.On_bv_apikey_error = [](int, const QString&) {
            throw std::runtime_error("Handler kaputt");
        };
        client.ResetData();
        client.data.Fapi_key = kKey;
        // Result not checked; only the recorded lines matter here.
        client.DoHTTPsend();
        if (variant == TBVHTTP_Variant::Admin) {
            // The admin variant logs the exception with the member name and its text, then still
            // reads "success".
            EXPECT_EQ(seen.starting("log !!! Error parse_json [error]:[Handler kaputt]").size(), 1);
            EXPECT_EQ(seen.starting("success").size(), 1);
        } else {
            // The service's client reads "error" true as nothing.
            EXPECT_EQ(seen.starting("success").size(), 1);
            EXPECT_TRUE(seen.starting("log !!! Error parse_json").isEmpty());
        }
    }
}

// The server certificate of each new connection and a server's request for a client certificate,
// against a TLS stand-in that asks for one: logged above debug level 5, none sent, the certificate
// still checked.
TEST(AlarmApiRequestObject, CertificateLinesOfANewTlsConnection) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn asking("success", cert, key, true);
    AlarmApiStandIn plain_tls("success", cert, key);
    ASSERT_TRUE(asking.isRunning() && plain_tls.isRunning());
    // Captures the expiry in the form dd.MM.yyyy hh:mm:ss, parsed with the same pattern below.
    const QRegularExpression validated(
        QStringLiteral("^log NetHTTPClientValidateServerCertificate Name:127\\.0\\.0\\.1 Ablauf: "
                       "(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)$"));
    struct TCase {
        const AlarmApiStandIn* api;
        bool trusted;
        int debug_level;
        bool asked; // the client-certificate line
        bool certificate;
        bool delivered;
    };
    const TCase cases[] = {
        {&asking, true, 6, true, true, true},
        {&asking, true, 5, false, false, true},
        // Not trusted: the handshake ends at the server's certificate, before any answer to the request.
        {&plain_tls, true, 6, false, true, true},
        {&asking, false, 6, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("asking %1 trusted %2 debug %3")
                         .arg(c.api == &asking)
                         .arg(c.trusted)
                         .arg(c.debug_level)
                         .toStdString());
        std::optional<CaFile> ca;
        if (c.trusted)
            ca.emplace(cert);
        TBVHTTP_RequestObject client(admin_settings(c.api->url("https"), c.debug_level));
        Recorded seen;
        seen.wire(client.events);
        client.ResetData();
        client.data.Fapi_key = kKey;
        EXPECT_EQ(client.DoHTTPsend(), c.delivered);
        EXPECT_EQ(seen.starting("log NetHTTPClientNeedClientCertificate").size(), c.asked ? 1 : 0);
        const QStringList lines = seen.starting("log NetHTTPClientValidateServerCertificate");
        ASSERT_EQ(lines.size(), c.certificate ? 1 : 0) << seen.all().join('\n').toStdString();
        if (c.certificate) {
            // The stand-in's certificate is valid for two days from its making.
            const QRegularExpressionMatch match = validated.match(lines.first());
            ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
            const QDateTime expiry =
                QDateTime::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            // Tolerance of one hour around now plus two days.
            EXPECT_LE(std::abs(expiry.secsTo(QDateTime::currentDateTime().addDays(2))), 3600);
        }
    }
    // The server asked, and went on without a certificate.
    ASSERT_FALSE(asking.requests().isEmpty());
    for (const QJsonObject& request : asking.requests())
        EXPECT_FALSE(request.value("client_certificate").toBool(true));
}

// Which failures of a transfer are errors and which exceptions: no reply at all is a request
// error, a reply that began but broke off an exception.
TEST(AlarmApiRequestObject, FailedTransfersAreRequestErrorsOrExceptions) {
    RefusingPort refusing;
    AlarmApiStandIn broken("broken");
    AlarmApiStandIn failing("status500");
    ASSERT_TRUE(broken.isRunning() && failing.isRunning());
    struct TCase {
        QString url;
        int errors;
        int exceptions;
        const char* exception_text;
    };
    const TCase cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(refusing.port()), 1, 0, ""},
        {broken.url(), 0, 1, "transfer closed with"},
        {failing.url(), 0, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        TBVHTTP_RequestObject client(admin_settings(c.url));
        Recorded seen;
        seen.wire(client.events);
        client.ResetData();
        client.data.Fapi_key = kKey;
        client.DoHTTPsend();
        EXPECT_EQ(seen.starting("log !!! NetHTTPClientRequestError:").size(), c.errors);
        const QStringList exceptions = seen.starting("log !!! NetHTTPClientRequestException:");
        ASSERT_EQ(exceptions.size(), c.exceptions) << seen.all().join('\n').toStdString();
        if (c.exceptions) {
            EXPECT_TRUE(exceptions.first().contains(QLatin1String(c.exception_text)))
                << exceptions.first().toStdString();
        }
    }
}

// The SMS fallback of a failed group alarm: a handler's own failure, and any other.
TEST(AlarmApiRequestObject, FailuresOfTheSmsFallback) {
    RefusingPort refusing;
    // Not derived from `std::exception`, so it reaches the catch-all path, logged as "unknown
    // error".
    struct TOdd {}; // not a standard exception
    const std::function<void()> throws[] = {[] { throw std::runtime_error("Modem weg"); },
                                            [] { throw TOdd{}; }};
    const QString expected[] = {QStringLiteral("log !!! Exception:[Modem weg]"),
                                QStringLiteral("log !!! Exception DoHTTPsend2:[unknown error]")};
    for (int i = 0; i < 2; ++i) {
        TBVHTTP_RequestObject client(
            admin_settings(QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(refusing.port()), 3));
        Recorded seen;
        seen.wire(client.events);
        const std::function<void()> fail = throws[i];
        // Records the SMS text before throwing, so the test sees the fallback was tried.
        client.events.SendSMS = [&seen, fail](const QString& text, const QString&, bool) {
            seen.add("sms " + text);
            fail();
        };
        // A group alarm to the refused port: the transfer fails, and the fallback SMS text is
        // built from group and message, "GRP1 textBrand".
        client.data.Faction = apiTriggerGroupAlarm;
        client.data.Fapi_key = kKey;
        client.data.Fgruppenkuerzel = "GRP1";
        client.data.Fnachricht = "Brand";
        EXPECT_FALSE(client.DoHTTPsend());
        EXPECT_EQ(seen.starting("sms "), QStringList{"sms GRP1 textBrand"});
        EXPECT_EQ(seen.starting("log !!! Exception"), QStringList{expected[i]});
        // The "vor SendSMS" line is logged once, and the exception is logged once per run.
        EXPECT_EQ(seen.starting("log vor SendSMS").size(), 1);
    }
}

// A JSON reply whose top level is no object is the API's answer: one attempt, "JSON Error". A
// reply that is no JSON at all is tried again. "->SSL" only for an https URL.
TEST(AlarmApiRequestObject, JsonErrorIsOneAttemptAndSslIsLoggedForHttpsOnly) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    struct TCase {
        const char* reply;
        qsizetype attempts;
    };
    // "[1,2]" and "[]" are JSON but no object: one attempt. The HTML page is no JSON: tried again,
    // two attempts with two retries. All three end in "httperror JSON Error".
    for (const TCase& c : {TCase{"[1,2]", 1}, TCase{"[]", 1}, TCase{"<html>Anmeldung</html>", 2}}) {
        SCOPED_TRACE(c.reply);
        const qsizetype before = api.requests().size();
        ASSERT_TRUE(api.setActionReply("qualify", QString::fromUtf8(c.reply)));
        TBVHTTP_Settings s = admin_settings(api.url());
        s.retries = 2;
        TBVHTTP_RequestObject client(s);
        Recorded seen;
        seen.wire(client.events);
        client.ResetData();
        client.data.Fapi_key = kKey;
        EXPECT_FALSE(client.DoHTTPsend());
        EXPECT_EQ(api.requests().size() - before, c.attempts);
        EXPECT_EQ(seen.starting("httperror"), QStringList{"httperror JSON Error"});
        // A plain-http URL, though the client is set to TLS.
        EXPECT_TRUE(s.use_ssl);
        EXPECT_TRUE(seen.starting("log ->SSL").isEmpty());
    }

    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn tls("success", cert, key);
    ASSERT_TRUE(tls.isRunning());
    const CaFile ca(cert);
    TBVHTTP_RequestObject client(admin_settings(tls.url("https")));
    Recorded seen;
    seen.wire(client.events);
    client.ResetData();
    client.data.Fapi_key = kKey;
    EXPECT_TRUE(client.DoHTTPsend());
    // One "->SSL" line for the one https transfer.
    EXPECT_EQ(seen.starting("log ->SSL").size(), 1);
}
