// The alarm-API client against the stand-in alarm API on loopback.

#include "alarm_api_standin.h"

#include "common/alarmapi/tbv_http_thread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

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
        EXPECT_FALSE(client->canTake(*groupAlarm())); // one request of a group at a time
        ASSERT_TRUE(client->send(groupAlarm()));      // it waits behind its group's request

        client->stop(); // returns once the requests have been abandoned
        EXPECT_FALSE(client->send(groupAlarm()));
        ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 2; }));
        EXPECT_EQ(seen.finished, (QList<bool>{false, false}));
        EXPECT_EQ(api.requests().size(), before + c.requestsSeen); // the second one was never sent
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
// request waits for it; senders are made as groups need them, so four hung groups leave a fifth
// free; a request with a delay takes no sender while it waits.
TEST(AlarmApiClient, HungGroupsHoldOnlyThemselvesAndKeepTheirOrder) {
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
    ASSERT_TRUE(client.send(groupAlarm("H1", "zweite")));      // waits behind "erste"
    ASSERT_TRUE(client.send(groupAlarm("G1", "eins")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 1; }));
    EXPECT_EQ(seen.finished, QList<bool>{true}); // G1 went past the hanging H1

    // A delayed request waits without a sender.
    ASSERT_TRUE(client.send(groupAlarm("D1", "später", 600)));
    ASSERT_TRUE(waitUntil([&] { return !seen.lines("Verzögerung:600 Sekunden").isEmpty(); }));
    for (const char* group : {"H2", "H3", "H4"})
        ASSERT_TRUE(client.send(groupAlarm(group, "hängt")));
    ASSERT_TRUE(waitUntil([&] { return api.requests().size() == 5; }));
    // Four hung groups: the fifth is sent at once.
    EXPECT_TRUE(client.canTake(*groupAlarm("G5", "fünf")));
    ASSERT_TRUE(client.send(groupAlarm("G5", "fünf")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 2; }));
    EXPECT_EQ(seen.finished, (QList<bool>{true, true}));
    EXPECT_EQ(client.active(), 6); // four hung, one waiting behind H1, one delayed
    EXPECT_LE(client.senders(), 6);

    client.stop(); // ends the hanging transfers and the delay, all unsent
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 8; }));
    EXPECT_EQ(seen.finished.count(false), 6);
    EXPECT_TRUE(seen.sms.isEmpty()); // abandoned by the stop: no fallback, no given-up line
    EXPECT_TRUE(seen.lines("!!! Anfrage nach").isEmpty());
    QStringList sent;
    for (const QJsonObject& r : api.requests())
        sent << bodyOf(r).value("kuerzel").toString() + " " + bodyOf(r).value("text").toString();
    // H1 and G1 went out at once: either may reach the stand-in first.
    QStringList first = sent.mid(0, 2);
    first.sort();
    EXPECT_EQ(first, (QStringList{"G1 eins", "H1 erste"}));
    EXPECT_EQ(sent.last(), "G5 fünf");
    EXPECT_FALSE(sent.contains("H1 zweite"));
    EXPECT_FALSE(sent.contains("D1 später"));
}

// A general alarm to twenty groups against an API that answers after 2 s: all twenty are under
// way together (the stand-in sees them overlap), each delivered once.
TEST(AlarmApiClient, TwentyGroupsAgainstASlowApiGoTogether) {
    AlarmApiStandIn api("slow:2");
    ASSERT_TRUE(api.isRunning());
    TBVHTTP_Settings s = quickSettings(api.url());
    s.debug_level = 0;
    TBV_HTTPThread client(s);
    Observed seen(client);
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(client.send(groupAlarm(QStringLiteral("G%1").arg(i), "Vollalarm")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 20; }));
    EXPECT_EQ(seen.finished.count(true), 20);
    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 20);
    int most = 0;
    QSet<QString> groups;
    for (const QJsonObject& r : requests) {
        most = std::max(most, r.value("in_flight").toInt());
        groups.insert(bodyOf(r).value("kuerzel").toString());
    }
    EXPECT_EQ(groups.size(), 20);
    EXPECT_EQ(most, 20); // the last one arrived while the other nineteen were still being answered
}

// The hand-over checks twice (canTake(), then send()); what happens between them cannot drop the
// request: here the only sender is taken in between by a request whose pause just ended, and the
// request handed over waits for it and is delivered.
TEST(AlarmApiClient, HandOverWaitsForASenderTakenBetweenItsChecks) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setGroupMode("A", "hang"));
    TBVHTTP_Settings s = quickSettings(api.url());
    s.readtimeout = 2;
    s.retries = 2;
    s.retry_seconds = 3; // a pause the checks below fit into on a loaded machine
    TBV_HTTPThread client(s);
    client.setMaxSenders(1);
    Observed seen(client);
    ASSERT_TRUE(client.send(groupAlarm("A", "wartet")));
    ASSERT_TRUE(waitUntil([&] { return !seen.lines("warte 3 Sekunden").isEmpty(); }));
    auto request = groupAlarm("B", "übergeben");
    ASSERT_TRUE(client.canTake(*request)); // the sender is free while A waits for its pause
    bool held = false;
    client.setSendSeam([&] {
        if (held)
            return;
        held = true;
        // Between the two checks: A's pause ends and A takes the only sender.
        EXPECT_TRUE(waitUntil([&] { return api.requests().size() == 2; }));
    });
    ASSERT_TRUE(client.send(std::move(request)));
    EXPECT_TRUE(held);
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 2; }));
    EXPECT_EQ(seen.finished, (QList<bool>{false, true})); // A given up after its attempts, B delivered
    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(bodyOf(requests[2]).value("kuerzel").toString(), "B");
    EXPECT_EQ(client.senders(), 1);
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
        s.retry_seconds = 1; // later pauses 3 s each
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
            // The line comes before its transfer: the API answers again once that attempt has had its
            // 500, else the switch could overtake the transfer and the third attempt be delivered.
            ASSERT_TRUE(waitUntil([&] { return api.requests().size() >= 3; }));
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

// A request delivered shows the API answers again: a later attempt that waits is started sooner,
// one pause after its own last attempt, and delivered.
TEST(AlarmApiClient, DeliveryStartsTheLaterAttemptsThatWait) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setGroupMode("A", "status500"));
    TBVHTTP_Settings s = quickSettings(api.url());
    s.retries = 1;
    s.retry_seconds = 10; // later pauses 30 s
    s.max_age_seconds = 600;
    TBV_HTTPThread client(s);
    Observed seen(client);
    ASSERT_TRUE(client.send(groupAlarm("A", "wartet")));
    ASSERT_TRUE(waitUntil([&] { return !seen.lines("warte 30 Sekunden").isEmpty(); }));
    ASSERT_TRUE(api.setGroupMode("A", ""));
    ASSERT_TRUE(client.send(groupAlarm("B", "geht durch")));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 2; }));
    EXPECT_EQ(seen.finished, (QList<bool>{true, true}));
    const QStringList sooner = seen.lines("API antwortet wieder: nächster Versuch in ");
    ASSERT_EQ(sooner.size(), 1);
    EXPECT_LE(sooner[0].section(' ', 6, 6).toInt(), 10) << sooner[0].toStdString();
    EXPECT_EQ(seen.lines("! zugestellt nach 2 Versuchen").size(), 1);
}

// Pauses are timers: with four senders at the most, four groups whose requests hang until their
// read time-out and then wait for their next attempt hold no sender; a fifth group's request that
// finds every sender busy waits for one, and goes once a transfer has ended.
TEST(AlarmApiClient, WaitingRequestsHoldNoSender) {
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
    client.setMaxSenders(4);
    Observed seen(client);
    for (const QString& group : hung)
        ASSERT_TRUE(client.send(groupAlarm(group, "hängt")));
    ASSERT_TRUE(waitUntil([&] { return api.requests().size() == 4; }));
    ASSERT_TRUE(client.send(groupAlarm("G5", "fünf"))); // no sender free: it waits for one
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 1; }));
    EXPECT_EQ(seen.finished, QList<bool>{true});
    QStringList groups;
    for (const QJsonObject& r : api.requests())
        groups << bodyOf(r).value("kuerzel").toString();
    EXPECT_EQ(groups.size(), 5); // the hung groups wait for their second attempt
    EXPECT_EQ(groups.last(), "G5");
    EXPECT_EQ(client.active(), 4); // the hung ones wait for their next attempt
    EXPECT_EQ(client.senders(), 4);
    client.stop();
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 5; }));
    EXPECT_EQ(seen.finished.count(false), 4);
    EXPECT_TRUE(seen.sms.isEmpty());
}

// The age limit ends a request inside its configured attempts too, but only after an attempt at or
// past the limit: a request that fails for longer than the limit gets its last attempt at the
// limit, and one that waited behind its group's request for longer gets one attempt when its turn
// comes; each is dropped with its "!!!" line when that attempt fails, the SMS fallback runs once
// for each.
TEST(AlarmApiClient, AgeLimitEndsARequestAfterAnAttemptAtTheLimit) {
    struct Case {
        const char* name;
        const char* mode;
        int readtimeout;
    };
    const Case cases[] = {{"failing attempts", "status500", 10}, {"waiting behind its group", "hang", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmApiStandIn api(c.mode);
        ASSERT_TRUE(api.isRunning());
        TBVHTTP_Settings s = quickSettings(api.url());
        s.retries = 20;
        s.retry_seconds = 1;
        s.max_age_seconds = 2;
        s.readtimeout = c.readtimeout;
        TBV_HTTPThread client(s);
        Observed seen(client);
        // Both queued at the same moment: the second is as old as the first when its turn comes.
        const qint64 queued = bvhttp_steady_ms();
        for (const char* text : {"erste", "zweite"}) {
            auto request = groupAlarm("GRP1", text);
            request->queued_steady_ms = queued;
            ASSERT_TRUE(client.send(std::move(request)));
        }
        ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 2; }));
        EXPECT_EQ(seen.finished, (QList<bool>{false, false}));
        EXPECT_EQ(seen.sms.size(), 2);
        EXPECT_EQ(seen.lines("!!! Anfrage nach ").filter("Versuchen aufgegeben, ").size(), 2);
        QStringList texts;
        for (const QJsonObject& r : api.requests())
            texts << bodyOf(r).value("text").toString();
        EXPECT_LT(texts.count("erste"), 20); // dropped inside its configured attempts
        EXPECT_GE(texts.count("erste"), 1);
        // "zweite" waited behind "erste" past the age limit: one attempt, then dropped.
        EXPECT_EQ(texts.count("zweite"), 1);
        EXPECT_EQ(texts.last(), "zweite");
        EXPECT_EQ(seen.lines("!!! Anfrage nach 0 Versuchen").size(), 0);
        EXPECT_EQ(seen.lines("!! Anfrage nach").size(), 0); // no later attempts announced
    }
}

// The API answers again shortly before the age limit of the alarms that waited through its
// outage: each group's first request gets its last attempt at the limit (its later pause would
// end after it) and is delivered, and the requests behind it, past their limit by then, follow,
// each delivered at its first attempt. Nothing is lost.
TEST(AlarmApiClient, ApiBackJustBeforeTheLimitTakesEveryWaitingAlarm) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    TBVHTTP_Settings s = quickSettings(api.url());
    s.retries = 1;
    s.retry_seconds = 2; // later pauses 6 s: attempts at 0 s and 6 s, the next would be at 12 s
    s.max_age_seconds = 8;
    TBV_HTTPThread client(s);
    Observed seen(client);
    const QStringList groups{"A", "B"};
    QStringList sent;
    for (const QString& group : groups)
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(client.send(groupAlarm(group, QStringLiteral("Alarm %1").arg(i))));
            sent << group + "|Alarm " + QString::number(i);
        }
    // Both first requests failed twice and wait for the attempt at their limit.
    ASSERT_TRUE(waitUntil([&] { return seen.lines("warte ").size() == 4; }));
    EXPECT_EQ(api.requests().size(), 4);
    ASSERT_TRUE(api.setMode("success"));
    ASSERT_TRUE(waitUntil([&] { return seen.finished.size() == 6; }));
    EXPECT_EQ(seen.finished, QList<bool>(6, true));
    EXPECT_EQ(seen.lines("! zugestellt nach 3 Versuchen, ").size(), 2);
    EXPECT_TRUE(seen.lines("!!!").isEmpty());
    QStringList delivered;
    for (const QJsonObject& r : api.requests())
        if (r.value("answer").toString() == "success")
            delivered << bodyOf(r).value("kuerzel").toString() + "|" + bodyOf(r).value("text").toString();
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, sent);
}

// Within a run the age limit counts from the end of the link's delay on the monotonic clock: an
// age limit below the delay still sends the alarm after its delay, and a forward step of the wall
// clock (NTP after a start without a battery clock; here the request's wall-clock time an hour
// back) drops no request, before its first attempt or after a failed one.
TEST(AlarmApiClient, AgeLimitCountsFromTheDelayOnTheMonotonicClock) {
    struct Case {
        const char* name;
        int delay;
        int max_age;
        qint64 wall_back_ms; // the wall clock's step after the request's queuing
        const char* script;  // the API's first answers
        int attempts;
    };
    const Case cases[] = {
        {"age limit below the delay", 2, 1, 0, "", 1},
        {"wall clock stepped forward", 0, 10, 3600 * 1000, "", 1},
        {"wall clock stepped forward, an attempt failed", 1, 10, 3600 * 1000, "status500", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmApiStandIn api("success");
        ASSERT_TRUE(api.isRunning());
        if (*c.script) {
            ASSERT_TRUE(api.setScript(c.script));
        }
        TBVHTTP_Settings s = quickSettings(api.url());
        s.retries = 2;
        s.retry_seconds = 1;
        s.max_age_seconds = c.max_age;
        TBV_HTTPThread client(s);
        Observed seen(client);
        auto request = groupAlarm("GRP1", "Brand", c.delay);
        if (c.wall_back_ms > 0)
            request->created_ms = QDateTime::currentMSecsSinceEpoch() - c.wall_back_ms;
        ASSERT_TRUE(client.send(std::move(request)));
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_EQ(seen.finished, QList<bool>{true});
        EXPECT_EQ(api.requests().size(), c.attempts);
        EXPECT_TRUE(seen.lines("!!!").isEmpty()) << seen.log.join('\n').toStdString();
        EXPECT_EQ(seen.lines(QStringLiteral("Verzögerung:%1 Sekunden").arg(c.delay)).size(),
                  c.delay > 0 ? 1 : 0);
    }
}

// The line of a transfer comes before the lines of its reply; a reply that is no JSON follows it
// with its error.
TEST(AlarmApiClient, TransferLineBeforeTheReplyLines) {
    struct Case {
        const char* reply;
        QStringList order;
    };
    const Case cases[] = {
        {R"({"success":true,"eventfiles":[{"fileid":"F1"}]})",
         {"Datenübertragung erfolgreich", "JSON:", "fileid: ["}},
        {"kein JSON", {"Datenübertragung erfolgreich", "JSON:", "Fehler:["}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        AlarmApiStandIn api("success");
        ASSERT_TRUE(api.isRunning());
        ASSERT_TRUE(api.setActionReply("triggergroupalarm", c.reply));
        TBVHTTP_Settings s = quickSettings(api.url());
        s.retries = 1;
        TBV_HTTPThread client(s);
        Observed seen(client);
        ASSERT_TRUE(client.send(groupAlarm()));
        ASSERT_TRUE(seen.waitFinished());
        QStringList order;
        for (const QString& line : seen.lines(QString()))
            for (const QString prefix : {"Datenübertragung erfolgreich", "JSON:", "fileid: [", "Fehler:["})
                if (line.startsWith(prefix))
                    order << prefix;
        EXPECT_EQ(order, c.order);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
