// The alarm service forwarding matches to a stand-in alarm API: request building, the send
// timer, the SMS fallback and the key clean-up, with the service object running in this process.
#include "../../common/alarmapi/alarm_api_standin.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/tbv_http_thread.h"
#include "service_harness.h"
#include "tests/support/deadline.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString key_a = QStringLiteral("AAAA111111-first-key");
const QString key_b = QStringLiteral("BBBB222222-second-key");
const QString key_c = QStringLiteral("CCCC333333-inactive-key");

QString konfig(const AlarmApiStandIn& api, const QString& extra = QString()) {
    return QStringLiteral("[traffic]\nurl=%1\nretries=2\nretry_seconds=1\nsendername=Wache Nord\n"
                          "[gsm]\ndnr=+491701234567\n[debug]\nlevel=1\n[ipc]\naktiv=0\n")
               .arg(api.url()) +
           extra;
}

QJsonObject body(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

class Forwarding : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(svc.createDatabase()); }

    void link(const QString& key, const QString& group, int pocsagid, const QString& nachricht,
              int aktiv = 1) {
        ASSERT_TRUE(
            svc.sql("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
                    "VALUES (:K, :G, :P, :N, :A, 0)",
                    {{"K", key}, {"G", group}, {"P", pocsagid}, {"N", nachricht}, {"A", aktiv}}));
    }
    void match(int ricid, const QString& text) {
        svc.service().queues().POCSAG_API_Queue.push({.Fricid = ricid,
                                                      .Fric = QStringLiteral("0123456"),
                                                      .Fsub = QStringLiteral("a"),
                                                      .Ftext = text,
                                                      .Frequestapp = asPOC32});
    }
    void request(TAPIaction action, const QString& key, const QString& group = QString()) {
        auto item = std::make_unique<TBVHTTP_QueueObject>();
        item->Faction = action;
        item->Fapi_key = key;
        item->Fgruppenkuerzel = group;
        item->Fnachricht = QStringLiteral("Meldung");
        item->Ffms_kennung = QStringLiteral("12345678");
        item->Ffms_status = QStringLiteral("3");
        svc.service().queues().BVHTTP_Queue.enqueue(std::move(item));
    }
    bool waitForRequests(const AlarmApiStandIn& api, int n, int timeoutMs = 20000) {
        return QTest::qWaitFor([&] { return api.requests().size() >= n; }, timeoutMs);
    }
    // The client's last events of a request have reached the main thread.
    bool waitUntilIdle() {
        return QTest::qWaitFor(
            [&] {
                return svc.service().queues().BVHTTP_Queue.isEmpty() &&
                       !svc.service().ApiLink.BVHTTPThread->isBusy();
            },
            30000);
    }

    ServiceHarness svc;
};

TEST_F(Forwarding, EachActiveLinkBecomesOneGroupAlarmWithFilledTemplate) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    link(key_a, "GRP1", 5, "Alarm [RIC]/[sub]: [Text]");
    link(key_b, "GRP2", 5, "Fester Text", -1); // any non-zero AKTIV is active
    link(key_c, "GRP3", 5, "inaktiv", 0);
    link(key_a, "GRP9", 6, "[TEXT]");
    ASSERT_TRUE(svc.start(konfig(api, "[pocsag]\nzeilentrenner_aktiv=1\nzeilentrenner_bezeichnung=drei "
                                      "Leerzeichen\nzeile_strasse=1\nzeile_ort=2\n")));

    match(5, "B3 Brand   Hauptstr 1   Musterstadt");
    ASSERT_TRUE(waitForRequests(api, 2));
    match(6, "kurz");
    ASSERT_TRUE(waitForRequests(api, 3));
    ASSERT_TRUE(waitUntilIdle());

    QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 3);
    // Different groups go side by side: the first two may arrive in either order.
    if (body(requests.at(0)).value("kuerzel").toString() == "GRP2")
        requests.swapItemsAt(0, 1);
    const QJsonObject first = body(requests.at(0));
    EXPECT_EQ(requests.at(0).value("method").toString(), "POST");
    EXPECT_EQ(first.value("action").toString(), "triggergroupalarm");
    EXPECT_EQ(first.value("apikey").toString(), key_a);
    EXPECT_EQ(first.value("kuerzel").toString(), "GRP1");
    EXPECT_EQ(first.value("text").toString(), "Alarm 0123456/a: B3 Brand   Hauptstr 1   Musterstadt");
    EXPECT_EQ(first.value("sender").toString(), "Wache Nord");
    EXPECT_EQ(first.value("version").toString(), svc.service().fileversion);
    EXPECT_EQ(first.value("strasse").toString(), "Hauptstr 1");
    EXPECT_EQ(first.value("ort").toString(), "Musterstadt");
    EXPECT_FALSE(first.contains("lat"));

    const QJsonObject second = body(requests.at(1));
    EXPECT_EQ(second.value("apikey").toString(), key_b);
    EXPECT_EQ(second.value("kuerzel").toString(), "GRP2");
    EXPECT_EQ(second.value("text").toString(), "Fester Text");

    // No line in the text: street and town stay empty and are left out of the request.
    const QJsonObject third = body(requests.at(2));
    EXPECT_EQ(third.value("kuerzel").toString(), "GRP9");
    EXPECT_EQ(third.value("text").toString(), "kurz");
    EXPECT_FALSE(third.contains("strasse"));
    EXPECT_FALSE(third.contains("ort"));
    EXPECT_TRUE(svc.waitForLog("Zeilenzuweisung Ort:[] Strasse:[]"));

    // The status page shows the customer number; no log line shows a whole key.
    EXPECT_TRUE(svc.waitForLog("queue BVHTTP [111111]"));
    ASSERT_TRUE(svc.stop());
    for (const QString& line : svc.logLines()) {
        EXPECT_FALSE(line.contains(key_a)) << line.toStdString();
        EXPECT_FALSE(line.contains(key_b)) << line.toStdString();
    }
}

TEST_F(Forwarding, FailedGroupAlarmRaisesSmsFallbackOnceVehicleStatusNever) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    link(key_a, "GRP1", 5, "Alarm [TEXT]");
    // Later attempts end at the age limit, so the client ends idle.
    ASSERT_TRUE(svc.start(konfig(api).replace("retry_seconds=1\n", "retry_seconds=1\nspool_max_age=10\n")));

    request(apiFMS, key_b); // a vehicle status first: it fails too, without an SMS
    match(5, "Brand");
    ASSERT_TRUE(waitForRequests(api, 4, 30000)); // two attempts each
    // No modem is switched on: the SMS reaches no one, and the log names the alarm, which later
    // attempts go on trying.
    const QString undelivered =
        QStringLiteral("!!! kein GSM-Modem aktiv: Alarm noch nicht zugestellt, wird weiter versucht");
    ASSERT_TRUE(svc.waitForLog(undelivered, 20000));
    ASSERT_TRUE(waitUntilIdle());
    QTest::qWait(300);

    const QStringList sms = svc.linesWith("sende SMS [");
    ASSERT_EQ(sms.size(), 1);
    EXPECT_TRUE(sms.first().endsWith("sende SMS [+491701234567][GRP1 textAlarm Brand]"))
        << sms.first().toStdString();
    ASSERT_EQ(svc.linesWith(undelivered).size(), 1);
    EXPECT_TRUE(svc.linesWith(undelivered)
                    .first()
                    .endsWith("Quelle:[POCSAG [0123456][a]] Gruppe:[GRP1] APIKey:[****111111****]"))
        << svc.linesWith(undelivered).first().toStdString();
    EXPECT_TRUE(svc.linesWith("sende SMS fertig").isEmpty());
    // The vehicle status went out too (groups are sent side by side, so in either order).
    const QList<QJsonObject> sent = api.requests();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QJsonObject& r) {
        return body(r).value("action").toString() == "setfms";
    }));
}

TEST_F(Forwarding, ErrorCode100ClearsTheKeyAndCountsAsDelivered) {
    AlarmApiStandIn api("error:100");
    ASSERT_TRUE(api.isRunning());
    link(key_a, "GRP1", 5, "Alarm [TEXT]");
    link(key_b, "GRP2", 5, "Alarm [TEXT]");
    ASSERT_TRUE(
        svc.sql("INSERT INTO api_kuerzel (APIKEY, GRUPPENKUERZEL) VALUES (:K, 'GRP1')", {{"K", key_a}}));
    ASSERT_TRUE(svc.sql("INSERT INTO api_keys (APIKEY, KDNR) VALUES (:K, '111111')", {{"K", key_a}}));
    ASSERT_TRUE(svc.sql(
        "INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT) VALUES (:K, 'GRP1', 1, 'n')",
        {{"K", key_a}}));
    ASSERT_TRUE(svc.sql("INSERT INTO api_httptrigger (APIKEY, GRUPPENKUERZEL, HTTPTRIGGERID, NACHRICHT) "
                        "VALUES (:K, 'GRP1', 1, 'n')",
                        {{"K", key_a}}));
    ASSERT_TRUE(svc.start(konfig(api)));

    // One request with key A only: a second group of key B stays linked.
    request(apiTriggerGroupAlarm, key_a, "GRP1");
    ASSERT_TRUE(svc.waitForLog("lösche KEYS"));
    // The ten source-link tables and api_kuerzel, then the pager, power-supply, HTTP-trigger and MQTT
    // links: 15 count lines.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return svc.linesWith("Anzahl: [").size() == 15; }, test_deadline(10000)));
    ASSERT_TRUE(waitUntilIdle());
    QTest::qWait(300);

    EXPECT_EQ(svc.linesWith("BVHTTP-Errorcode:[100] APIKey:[111111]").size(), 1);
    EXPECT_EQ(svc.count("api_pocsag", "APIKEY=:K", {{"K", key_a}}), 0);
    EXPECT_EQ(svc.count("api_pocsag", "APIKEY=:K", {{"K", key_b}}), 1);
    EXPECT_EQ(svc.count("api_kuerzel", "APIKEY=:K", {{"K", key_a}}), 0);
    EXPECT_EQ(svc.count("api_zvei", "APIKEY=:K", {{"K", key_a}}), 0);
    EXPECT_EQ(svc.count("api_httptrigger", "APIKEY=:K", {{"K", key_a}}), 0);
    EXPECT_EQ(svc.count("api_keys", "APIKEY=:K", {{"K", key_a}}), 1);
    // Delivered: one attempt, no SMS.
    EXPECT_EQ(api.requests().size(), 1);
    EXPECT_TRUE(svc.linesWith("sende SMS").isEmpty());
    EXPECT_EQ(svc.linesWith("Datenübertragung erfolgreich").size(), 1);
}

TEST_F(Forwarding, OtherErrorCodeIsOnlyLogged) {
    AlarmApiStandIn api("error:101");
    ASSERT_TRUE(api.isRunning());
    link(key_a, "GRP1", 5, "Alarm [TEXT]");
    ASSERT_TRUE(svc.start(konfig(api)));
    match(5, "Brand");
    ASSERT_TRUE(svc.waitForLog("BVHTTP-Errorcode:[101] APIKey:[111111]"));
    ASSERT_TRUE(waitUntilIdle());
    QTest::qWait(300);
    EXPECT_TRUE(svc.linesWith("lösche").isEmpty());
    EXPECT_EQ(svc.count("api_pocsag", "APIKEY=:K", {{"K", key_a}}), 1);
}

TEST_F(Forwarding, QueueWarningFromFifteenWaitingRequests) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(svc.start(konfig(api)));
    // Queued in the main thread in one go: the next tick sees them all.
    for (int i = 0; i < 15; ++i)
        request(apiFMS, key_a);
    ASSERT_TRUE(svc.waitForLog("!! queue Count [15]"));
    EXPECT_EQ(svc.linesWith("queue Count [15]").size(), 2);
    ASSERT_TRUE(waitForRequests(api, 15));
    ASSERT_TRUE(waitUntilIdle());
    for (int i = 0; i < 14; ++i)
        request(apiFMS, key_a);
    ASSERT_TRUE(waitForRequests(api, 29));
    ASSERT_TRUE(svc.stop());
    // Fourteen waiting (after the first batch's first hand-over, and the second batch) warn not.
    EXPECT_EQ(svc.linesWith("queue Count [14]").size(), 2);
    EXPECT_EQ(svc.linesWith("!! queue Count [").size(), 1);
}

TEST_F(Forwarding, UpdateRequestCarriesNoApikey) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(svc.start(konfig(api)));
    request(apiUpdate, key_a);
    ASSERT_TRUE(waitForRequests(api, 1));
    const QJsonObject update = body(api.requests().first());
    EXPECT_EQ(update.value("action").toString(), "update");
    EXPECT_FALSE(update.contains("apikey"));
}

TEST_F(Forwarding, HangingRequestLeavesTheMainThreadFree) {
    AlarmApiStandIn api("hang");
    ASSERT_TRUE(api.isRunning());
    link(key_a, "GRP1", 5, "Alarm [TEXT]");
    ASSERT_TRUE(svc.start(konfig(api)));

    match(5, "erste");
    ASSERT_TRUE(waitForRequests(api, 1));
    ASSERT_TRUE(svc.service().ApiLink.BVHTTPThread->isBusy());
    // While the first request hangs, the next match is still taken and its request queued.
    match(5, "zweite");
    ASSERT_TRUE(QTest::qWaitFor([&] { return svc.service().queues().BVHTTP_Queue.count() == 1; }, 10000));
    EXPECT_TRUE(svc.service().queues().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(api.requests().size(), 1);
    // The stop aborts the hanging transfer.
    EXPECT_TRUE(svc.stop());
    EXPECT_FALSE(svc.linesWith("beende BVHTTPThread").isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
