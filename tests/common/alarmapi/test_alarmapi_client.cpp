// The alarm-API client against the stand-in alarm API on loopback.

#include "alarm_api_standin.h"

#include "common/alarmapi/tbv_http_thread.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("ABCD123456EFGHIJKLMNOPQRSTUV");
constexpr int kWait = 30000;

// Runs the event loop until the condition holds or a generous time-out has passed.
template <typename Pred> bool waitUntil(Pred pred) {
    for (int waited = 0; !pred() && waited < kWait; waited += 20)
        QTest::qWait(20);
    return pred();
}

// Records every signal of one client.
struct Observed {
    QStringList log, sms, errors, keyErrors, successes, httpErrors;
    QList<bool> finished;
    QObject context; // ends the connections when the observer goes

    explicit Observed(TBV_HTTPThread& c) {
        QObject::connect(&c, &TBV_HTTPThread::Logging, &context, [this](const QString& t) { log << t; });
        QObject::connect(&c, &TBV_HTTPThread::SendSMS, &context, [this](const QString& t) { sms << t; });
        QObject::connect(&c, &TBV_HTTPThread::Error, &context, [this](int code, const QString& key) {
            errors << QString::number(code) + " " + key;
        });
        QObject::connect(
            &c, &TBV_HTTPThread::On_bv_apikey_error, &context,
            [this](int code, const QString& key) { keyErrors << QString::number(code) + " " + key; });
        QObject::connect(&c, &TBV_HTTPThread::On_bv_apikey_success, &context,
                         [this](const QString& k) { successes << k; });
        QObject::connect(&c, &TBV_HTTPThread::On_http_error, &context,
                         [this](const QString& t) { httpErrors << t; });
        QObject::connect(&c, &TBV_HTTPThread::requestFinished, &context, [this](bool ok) { finished << ok; });
    }
    bool waitFinished() {
        return waitUntil([this] { return !finished.isEmpty(); });
    }
    // The lines that begin with prefix once their request's tag ("Anfrage:[id] Gruppe:[g] ") is cut.
    QStringList lines(const QString& prefix) const {
        static const QRegularExpression tag(QStringLiteral("^Anfrage:\\[[^\\]]*\\] Gruppe:\\[[^\\]]*\\] "));
        QStringList out;
        for (QString l : log) {
            l.remove(tag);
            if (l.startsWith(prefix))
                out << l;
        }
        return out;
    }
    void expectNoWholeKey() const {
        for (const QString& l : log)
            EXPECT_FALSE(l.contains(kKey)) << l.toStdString();
    }
};

std::unique_ptr<TBVHTTP_QueueObject> groupAlarm() {
    auto r = std::make_unique<TBVHTTP_QueueObject>();
    r->Faction = apiTriggerGroupAlarm;
    r->Fapi_key = kKey;
    r->Fgruppenkuerzel = "GRP1";
    r->Fnachricht = "Brand Wohnhaus";
    r->Fversion = "1.0.0.1";
    r->Fsendername = "Wache";
    r->Fstichwort = "B3";
    return r;
}

TBVHTTP_Settings quickSettings(const QString& url) {
    TBVHTTP_Settings s;
    s.url = url;
    s.retries = 2;
    s.retry_seconds = 0;
    s.debug_level = 3; // every log line, the JSON body and the reply included
    return s;
}

TEST(AlarmApiClient, GroupAlarmIsOnePostWithItsMembers) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    TBV_HTTPThread client(quickSettings(api.url()));
    Observed seen(client);
    ASSERT_TRUE(client.send(groupAlarm()));
    EXPECT_TRUE(client.isBusy());
    ASSERT_TRUE(seen.waitFinished());
    EXPECT_EQ(seen.finished, QList<bool>{true});
    EXPECT_FALSE(client.isBusy());
    EXPECT_EQ(seen.successes, QStringList{kKey});
    EXPECT_TRUE(seen.sms.isEmpty());

    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("method").toString(), "POST");
    EXPECT_EQ(requests[0].value("path").toString(), "/api/custom/?");
    EXPECT_TRUE(requests[0]
                    .value("headers")
                    .toObject()
                    .value("content-type")
                    .toString()
                    .startsWith("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value("body").toString().toUtf8()).object();
    EXPECT_EQ(body, (QJsonObject{{"action", "triggergroupalarm"},
                                 {"apikey", kKey},
                                 {"kuerzel", "GRP1"},
                                 {"text", "Brand Wohnhaus"},
                                 {"version", "1.0.0.1"},
                                 {"sender", "Wache"},
                                 {"stichwort", "B3"}}));
    EXPECT_EQ(seen.lines("Datenübertragung erfolgreich Code:[200]").size(), 1);
    EXPECT_EQ(seen.lines("JSON [").size(), 1);
    seen.expectNoWholeKey();
}

TEST(AlarmApiClient, HostOrderAcrossFailingHosts) {
    RefusingPort ports[4];
    TBVHTTP_Settings base;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(ports[i].port(), 0);
        base.plain_urls[i] = QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(ports[i].port());
        base.tls_urls[i] = QStringLiteral("https://127.0.0.1:%1/api/custom/?").arg(ports[i].port());
    }
    base.retries = 5;
    base.retry_seconds = 0;
    base.debug_level = 2;
    const QString external = QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(ports[2].port());

    struct Case {
        const char* name;
        bool tls;
        QString url;
        QStringList expected;
    };
    const Case cases[] = {
        {"tls",
         true,
         {},
         {base.tls_urls[0], base.tls_urls[1], base.tls_urls[2], base.tls_urls[3], base.tls_urls[0]}},
        {"plain",
         false,
         {},
         {base.plain_urls[0], base.plain_urls[1], base.plain_urls[2], base.plain_urls[3],
          base.plain_urls[0]}},
        {"external url", true, external, {external, external, external, external, external}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBVHTTP_Settings s = base;
        s.use_ssl = c.tls;
        s.url = c.url;
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{false});
        QStringList urls;
        for (const QString& l : seen.lines("URL ["))
            urls << l.mid(5, l.size() - 6);
        EXPECT_EQ(urls, c.expected);
        EXPECT_EQ(seen.lines("Fehler:[").size(), 5);
        EXPECT_EQ(seen.lines("warte 0 Sekunden").size(), 4); // no pause after the last attempt
        EXPECT_EQ(seen.lines("Versuch:5/5").size(), 1);
        // The SMS fallback of a failed group alarm: once, after the last attempt.
        EXPECT_EQ(seen.sms, QStringList{"GRP1 textBrand Wohnhaus"});
        EXPECT_EQ(seen.httpErrors.size(), 1);
        seen.expectNoWholeKey();
    }
}

TEST(AlarmApiClient, FailuresAndAttemptCounts) {
    struct Case {
        const char* mode;
        TAPIaction action;
        int retries;
        bool delivered;
        int attempts;
        bool sms;
    };
    const Case cases[] = {
        {"status500", apiTriggerGroupAlarm, 2, false, 2, true},
        {"refuse", apiFMS, 2, false, 2, false}, // a vehicle status never falls back to SMS
        {"status500", apiFMS, 1, false, 1, false},
        {"success", apiTriggerGroupAlarm, 0, true, 1, false}, // fewer than one retry still sends once
        {"success", apiTriggerGroupAlarm, -3, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " retries " + std::to_string(c.retries));
        AlarmApiStandIn api(c.mode);
        ASSERT_TRUE(api.isRunning());
        TBVHTTP_Settings s = quickSettings(api.url());
        s.retries = c.retries;
        TBV_HTTPThread client(s);
        Observed seen(client);
        auto request = groupAlarm();
        request->Faction = c.action;
        ASSERT_TRUE(client.send(std::move(request)));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{c.delivered});
        EXPECT_EQ(api.requests().size(), c.attempts);
        EXPECT_EQ(seen.sms.size(), c.sms ? 1 : 0);
        seen.expectNoWholeKey();
    }
}

TEST(AlarmApiClient, ProxyComesFromSettingsOnly) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    RefusingPort deadProxy;
    const QByteArray envProxy = QStringLiteral("http://127.0.0.1:%1").arg(deadProxy.port()).toLatin1();
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
        qputenv(name, envProxy);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");

    {
        // No proxy in the settings: the environment's proxy is not used.
        TBV_HTTPThread client(quickSettings(api.url()));
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{true});
    }
    {
        // The stand-in as the proxy of the settings: it sees the absolute URL and the credentials.
        TBVHTTP_Settings s = quickSettings("http://api.alarm-api.invalid/api/custom/?");
        s.proxy_server = "127.0.0.1";
        s.proxy_port = api.port();
        s.proxy_username = "user";
        s.proxy_password = "secret";
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{true});
        EXPECT_EQ(seen.lines(QStringLiteral("Proxy:[127.0.0.1:%1]").arg(api.port())).size(), 1);
        EXPECT_EQ(seen.lines("Proxy-User:[user]").size(), 1);
        EXPECT_EQ(seen.lines("Proxy-Password set!").size(), 1);
        for (const QString& line : seen.log)
            EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    }
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);

    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].value("path").toString(), "/api/custom/?");
    // libcurl drops the empty query from the absolute URL it hands to a proxy.
    EXPECT_TRUE(requests[1].value("path").toString().startsWith("http://api.alarm-api.invalid/api/custom/"));
    EXPECT_EQ(requests[1].value("headers").toObject().value("proxy-authorization").toString(),
              QString::fromLatin1("Basic " + QByteArray("user:secret").toBase64()));
}

TEST(AlarmApiClient, ErrorCode100RaisesKeyCleanUpAndCountsAsDelivered) {
    AlarmApiStandIn api("error:100");
    ASSERT_TRUE(api.isRunning());
    TBV_HTTPThread client(quickSettings(api.url()));
    Observed seen(client);
    ASSERT_TRUE(client.send(groupAlarm()));
    ASSERT_TRUE(seen.waitFinished());
    EXPECT_EQ(seen.finished, QList<bool>{true});
    EXPECT_EQ(seen.errors, QStringList{"100 " + kKey});
    EXPECT_EQ(seen.keyErrors, QStringList{"100 " + kKey});
    EXPECT_TRUE(seen.successes.isEmpty());
    EXPECT_TRUE(seen.sms.isEmpty());
    EXPECT_EQ(api.requests().size(), 1);
    seen.expectNoWholeKey();
}

TEST(AlarmApiClient, HttpsVerifiesTheCertificate) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    AlarmApiStandIn api("success", cert, key);
    ASSERT_TRUE(api.isRunning());

    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "with the test CA" : "without the test CA");
        if (trusted)
            qputenv("BVWINS_CA_FILE", cert.toLocal8Bit());
        else
            qunsetenv("BVWINS_CA_FILE");
        TBVHTTP_Settings s = quickSettings(api.url("https"));
        s.retries = 1;
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{trusted});
        EXPECT_EQ(seen.lines("->SSL").size(), 1);
        EXPECT_EQ(seen.lines("BVWINS_CA_FILE:[").size(), trusted ? 1 : 0);
        if (!trusted) {
            ASSERT_EQ(seen.lines("Fehler:[").size(), 1);
            EXPECT_TRUE(seen.lines("Fehler:[")[0].contains("certificate"))
                << seen.lines("Fehler:[")[0].toStdString();
        }
    }
    qunsetenv("BVWINS_CA_FILE");
    EXPECT_EQ(api.requests().size(), 1); // the untrusting attempt never got a request through
}

TEST(AlarmApiClient, HangingPeerNeitherBlocksNorOutlivesStop) {
    AlarmApiStandIn api("hang");
    ASSERT_TRUE(api.isRunning());
    struct Case {
        const char* name;
        int delay;
        int retry_seconds;
        int retries;
        const char* waitFor; // log line that shows where the request hangs
        int requestsSeen;
    };
    const Case cases[] = {
        {"transfer", 0, 0, 1, "URL [", 1},
        {"delay", 600, 0, 1, "Verzögerung:600 Sekunden", 0},
        {"pause between attempts", 0, 600, 2, "warte 600 Sekunden", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBVHTTP_Settings s = quickSettings(api.url());
        s.readtimeout = 600;
        s.retries = c.retries;
        s.retry_seconds = c.retry_seconds;
        if (c.retry_seconds > 0) // the first attempt has to fail: a refusing host
            s.url = QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(RefusingPort().port());
        auto client = std::make_unique<TBV_HTTPThread>(s);
        Observed seen(*client);
        auto request = groupAlarm();
        request->Fdelay = c.delay;
        const qsizetype before = api.requests().size();
        ASSERT_TRUE(client->send(std::move(request)));

        // The caller's event loop keeps running while the request hangs.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(10);
        ASSERT_TRUE(waitUntil([&] { return !seen.lines(c.waitFor).isEmpty(); }));
        if (c.requestsSeen > 0) {
            ASSERT_TRUE(waitUntil([&] { return api.requests().size() == before + c.requestsSeen; }));
        }
        const int ticksThen = ticks;
        ASSERT_TRUE(waitUntil([&] { return ticks >= ticksThen + 5; }));
        EXPECT_TRUE(client->isBusy());
        EXPECT_FALSE(client->send(groupAlarm())); // one request at a time

        client->stop(); // returns once the request has been abandoned
        EXPECT_FALSE(client->send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{false});
    }
}

std::unique_ptr<TBVHTTP_QueueObject> groupAlarm(const QString& group, const QString& text, int delay = 0) {
    auto r = groupAlarm();
    r->Fgruppenkuerzel = group;
    r->Fnachricht = text;
    r->Fdelay = delay;
    return r;
}

QJsonObject bodyOf(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

// A 2xx that is not the API's JSON (a proxy's login page, a body broken off) delivered nothing:
// it is a failed attempt, retried, and every attempt of one request carries the same request id.
TEST(AlarmApiClient, ReplyThatIsNoApiJsonIsAFailedAttempt) {
    struct Case {
        const char* script;
        bool delivered;
        int attempts;
        bool sms;
    };
    const Case cases[] = {
        {"nonjson,nonjson", false, 2, true},
        {"broken,broken", false, 2, true},
        {"nonjson,success", true, 2, false},
        {"broken,success", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AlarmApiStandIn api("success");
        ASSERT_TRUE(api.isRunning());
        ASSERT_TRUE(api.setScript(c.script));
        TBV_HTTPThread client(quickSettings(api.url()));
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{c.delivered});
        const QList<QJsonObject> requests = api.requests();
        ASSERT_EQ(requests.size(), c.attempts);
        const QString id = requests[0].value("headers").toObject().value("x-request-id").toString();
        EXPECT_FALSE(id.isEmpty());
        for (const QJsonObject& r : requests) {
            EXPECT_EQ(r.value("headers").toObject().value("x-request-id").toString(), id);
            EXPECT_EQ(r.value("body").toString(), requests[0].value("body").toString());
        }
        EXPECT_EQ(seen.sms.size(), c.sms ? 1 : 0);
        EXPECT_EQ(seen.lines("Fehler:[").size(), c.attempts - (c.delivered ? 1 : 0));
        // A request given up is named in one line, with its source, group and masked key.
        EXPECT_EQ(seen.lines("!!! Anfrage nach 2 Versuchen aufgegeben").size(), c.delivered ? 0 : 1);
        if (!c.delivered) {
            EXPECT_TRUE(seen.lines("!!! Anfrage nach")[0].endsWith(
                "Aktion:[triggergroupalarm] Quelle:[triggergroupalarm] Gruppe:[GRP1] "
                "APIKey:[****123456****]"))
                << seen.lines("!!! Anfrage nach")[0].toStdString();
        }
        seen.expectNoWholeKey();
    }
}

// One group's hanging request holds neither the other groups nor the owner; the group's own next
// request waits for it; four requests are under way at the most; a request with a delay takes no
// place while it waits.
TEST(AlarmApiClient, GroupsGoOnWhileOneHangsAndKeepTheirOrder) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    for (const char* group : {"H1", "H2", "H3", "H4"})
        ASSERT_TRUE(api.setGroupMode(group, "hang"));
    TBVHTTP_Settings s = quickSettings(api.url());
    s.retries = 1;
    s.readtimeout = 600; // the hanging requests hang until the stop
    TBV_HTTPThread client(s);
    Observed seen(client);

    ASSERT_TRUE(client.send(groupAlarm("H1", "erste")));
    EXPECT_FALSE(client.canTake(*groupAlarm("H1", "zweite"))); // the group's order
    ASSERT_TRUE(client.send(groupAlarm("G1", "eins")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 1; }));
    EXPECT_EQ(seen.finished, QList<bool>{true}); // G1 went past the hanging H1

    // A delayed request waits without a worker: three more hanging groups still fit.
    ASSERT_TRUE(client.send(groupAlarm("D1", "später", 600)));
    ASSERT_TRUE(waitUntil([&] { return !seen.lines("Verzögerung:600 Sekunden").isEmpty(); }));
    for (const char* group : {"H2", "H3", "H4"})
        ASSERT_TRUE(client.send(groupAlarm(group, "hängt")));
    ASSERT_TRUE(waitUntil([&] { return api.requests().size() == 5; }));
    EXPECT_EQ(client.active(), 5);
    EXPECT_FALSE(client.canTake(*groupAlarm("G2", "fünf"))); // all four workers hang
    EXPECT_FALSE(client.canTake(*groupAlarm("D1", "danach", 1)));
    EXPECT_TRUE(client.canTake(*groupAlarm("D2", "verzögert", 1)));
    EXPECT_FALSE(client.send(groupAlarm("G2", "fünf")));

    client.stop(); // ends the hanging transfers and the delay, all unsent
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 6; }));
    EXPECT_EQ(seen.finished.count(false), 5);
    EXPECT_TRUE(seen.sms.isEmpty()); // abandoned by the stop: no fallback, no given-up line
    EXPECT_TRUE(seen.lines("!!! Anfrage nach").isEmpty());
    QStringList groups;
    for (const QJsonObject& r : api.requests())
        groups << bodyOf(r).value("kuerzel").toString();
    // H1 and G1 went out at once: either may reach the stand-in first.
    QStringList first = groups.mid(0, 2);
    first.sort();
    EXPECT_EQ(first, (QStringList{"G1", "H1"}));
    EXPECT_FALSE(groups.contains("D1"));
}

// A reply slower than a few seconds is no failure: only the read time-out ends an attempt that
// waits for its first byte. An attempt so ended after the API had read the request may have been
// acted on: it is logged as unclear, never as not delivered, and the next attempt carries the same
// request id.
TEST(AlarmApiClient, ReadTimeoutIsTheFirstByteLimit) {
    struct Case {
        const char* script;
        int attempts;
        bool unclear;
    };
    const Case cases[] = {{"slow:2,success", 1, false}, {"slow:30,success", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AlarmApiStandIn api("success");
        ASSERT_TRUE(api.isRunning());
        ASSERT_TRUE(api.setScript(c.script));
        TBVHTTP_Settings s = quickSettings(api.url());
        s.readtimeout = 4;
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(waitUntil([&] { return !seen.finished.isEmpty(); }));
        EXPECT_EQ(seen.finished, QList<bool>{true});
        const QList<QJsonObject> requests = api.requests();
        ASSERT_EQ(requests.size(), c.attempts);
        EXPECT_EQ(requests.last().value("headers").toObject().value("x-request-id"),
                  requests.first().value("headers").toObject().value("x-request-id"));
        EXPECT_EQ(seen.lines("Fehler:[no reply within 4 seconds]").size(), c.attempts - 1);
        EXPECT_EQ(seen.lines("! Antwort ausgeblieben, Zustellung unklar").size(), c.unclear ? 1 : 0);
        EXPECT_EQ(seen.lines("! zugestellt nach 2 Versuchen").size(), c.attempts - 1);
        EXPECT_TRUE(seen.lines("!!!").isEmpty());
    }
}

// Attempts that ran out are followed by later ones at growing pauses, with the same request id,
// until the request is delivered or older than the age limit; the SMS fallback runs once, after
// the configured attempts.
TEST(AlarmApiClient, LaterAttemptsUntilDeliveredOrTooOld) {
    struct Case {
        const char* name;
        int max_age;
        bool comes_back; // the API answers again after the configured attempts ran out
    };
    const Case cases[] = {{"outage ends", 600, true}, {"outage outlasts the age limit", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmApiStandIn api("status500");
        ASSERT_TRUE(api.isRunning());
        TBVHTTP_Settings s = quickSettings(api.url());
        s.retries = 2;
        s.retry_seconds = 1; // later pauses 3 s, 6 s, then 12 s
        s.max_age_seconds = c.max_age;
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(waitUntil([&] { return !seen.sms.isEmpty(); }));
        EXPECT_EQ(seen.httpErrors.size(), 1);
        if (c.comes_back) {
            EXPECT_EQ(seen.lines("!! Anfrage nach 2 Versuchen nicht zugestellt, wird weiter versucht").size(),
                      1);
            ASSERT_TRUE(
                waitUntil([&] { return !seen.lines("weiterer Versuch:3 nach 2 Versuchen").isEmpty(); }));
            ASSERT_TRUE(api.setMode("success"));
        }
        ASSERT_TRUE(waitUntil([&] { return !seen.finished.isEmpty(); }));
        EXPECT_EQ(seen.finished, QList<bool>{c.comes_back});
        EXPECT_EQ(seen.sms.size(), 1);
        const QList<QJsonObject> requests = api.requests();
        ASSERT_GE(requests.size(), 4);
        for (const QJsonObject& r : requests)
            EXPECT_EQ(r.value("headers").toObject().value("x-request-id"),
                      requests.first().value("headers").toObject().value("x-request-id"));
        const QString made = QString::number(requests.size());
        if (c.comes_back) {
            EXPECT_EQ(seen.lines("! zugestellt nach " + made + " Versuchen, ").size(), 1);
            EXPECT_TRUE(seen.lines("!!!").isEmpty());
        } else {
            ASSERT_EQ(
                seen.lines("!!! Anfrage nach " + made + " Versuchen aufgegeben, nicht zugestellt, Alter ")
                    .size(),
                1);
            EXPECT_TRUE(seen.lines("!!! Anfrage nach")[0].endsWith("Gruppe:[GRP1] APIKey:[****123456****]"));
        }
        // Every line of the client names its request.
        for (const QString& line : seen.log)
            EXPECT_TRUE(line.startsWith(
                "Anfrage:[" + requests.first().value("headers").toObject().value("x-request-id").toString() +
                "] Gruppe:[GRP1] "))
                << line.toStdString();
        seen.expectNoWholeKey();
    }
}

// Pauses are timers: four groups whose requests hang until their read time-out and then wait for
// their next attempt hold no worker, so a fifth group's request goes after one transfer at most.
TEST(AlarmApiClient, WaitingRequestsHoldNoWorker) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QStringList hung{"H1", "H2", "H3", "H4"};
    for (const QString& group : hung)
        ASSERT_TRUE(api.setGroupMode(group, "hang"));
    TBVHTTP_Settings s = quickSettings(api.url());
    s.readtimeout = 2;
    s.retries = 3;
    s.retry_seconds = 60;
    TBV_HTTPThread client(s);
    Observed seen(client);
    for (const QString& group : hung)
        ASSERT_TRUE(client.send(groupAlarm(group, "hängt")));
    EXPECT_FALSE(client.canTake(*groupAlarm("G5", "fünf")));
    ASSERT_TRUE(waitUntil([&] { return client.canTake(*groupAlarm("G5", "fünf")); }));
    ASSERT_TRUE(client.send(groupAlarm("G5", "fünf")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 1; }));
    EXPECT_EQ(seen.finished, QList<bool>{true});
    QStringList groups;
    for (const QJsonObject& r : api.requests())
        groups << bodyOf(r).value("kuerzel").toString();
    EXPECT_EQ(groups.size(), 5); // the hung groups wait for their second attempt
    EXPECT_EQ(groups.last(), "G5");
    EXPECT_EQ(client.active(), 4); // the hung ones wait for their next attempt
    client.stop();
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 5; }));
    EXPECT_EQ(seen.finished.count(false), 4);
    EXPECT_TRUE(seen.sms.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
