// The running service against the stand-in alarm API in the cases where alarms used to be lost or
// held: a stop and a crash with requests queued, an outage longer than the attempts, one group's
// request that hangs. Alarms come from a stand-in POC32 decoder, one request per linked group.
#include "alarm_api_standin.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/forwarding/poc32_link_database.h"
#include "tests/support/deadline.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList kGroups{"G1", "G2", "G3", "G4", "G5"};

QJsonObject bodyOf(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

QString groupAndText(const QJsonObject& request) {
    const QJsonObject body = bodyOf(request);
    return body.value("kuerzel").toString() + QLatin1Char('|') + body.value("text").toString();
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    return QTest::qWaitFor(pred, test_deadline(timeoutMs));
}

class AlarmApiProcess : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
        write_poc32_link_database(svc.programDir() + "bvwins.mdb", kGroups, "[TEXT]");
    }

    QString konfig(const AlarmApiStandIn& api, int retries, int retry_seconds) const {
        return QStringLiteral("[debug]\nlevel=1\n[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                              "[traffic]\nurl=%2\nretries=%3\nretry_seconds=%4\n[ipc]\naktiv=0\n")
            .arg(poc32.port())
            .arg(api.url())
            .arg(retries)
            .arg(retry_seconds);
    }

    void start(const QString& konfig) {
        const int connects = svc.countLog("POCS32: OnConnect");
        ASSERT_TRUE(svc.start(konfig));
        ASSERT_TRUE(svc.waitForLogCount("POCS32: OnConnect", connects + 1, 30000))
            << svc.stderrText().toStdString();
        QTest::qWait(1200); // the POC32 client drops lines during its first second
    }

    // One telegram to the linked RIC: one request per group.
    void alarm(const QString& text) {
        const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
        ASSERT_TRUE(
            poc32.command(QStringLiteral("SEND %1\\t0\\t0\\t1234567\\tA\\ta\\t%2\\r\\n").arg(time, text)));
    }

    // "<group>|<text>" of every request the service built (its "Alarm senden:" lines).
    QStringList expected(const QStringList& texts) const {
        QStringList out;
        for (const QString& text : texts)
            for (const QString& group : kGroups)
                out << group + QLatin1Char('|') + text;
        return out;
    }

    static QStringList groupTexts(const QList<QJsonObject>& requests) {
        QStringList out;
        for (const QJsonObject& r : requests)
            out << groupAndText(r);
        return out;
    }

    // Every request of `texts` arrived among requests[from..], each group's in the order sent.
    void expectAllInGroupOrder(const AlarmApiStandIn& api, qsizetype from, const QStringList& texts) {
        const QStringList got = groupTexts(api.requests().mid(from));
        for (const QString& group : kGroups) {
            QStringList order;
            for (const QString& gt : got)
                if (gt.startsWith(group + '|') && (order.isEmpty() || order.last() != gt))
                    order << gt;
            QStringList want;
            for (const QString& text : texts)
                want << group + '|' + text;
            EXPECT_EQ(order, want) << group.toStdString();
        }
    }

    DecoderServerProcess poc32;
    ServiceProcess svc;
};

QStringList numbered(const QString& prefix, int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return out;
}

// Requests queued behind an API that answers 500, then the service ends (a stop or SIGKILL); the
// next start sends every one of them first, each group's in order, with the request id of its
// first attempts, and names each in a line. A stop sends nothing new and says what it keeps.
void interruptAndRestart(AlarmApiProcess& t, bool crash, int telegrams) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    const QString k = t.konfig(api, 5, 120); // long pauses: nothing is given up before the end
    t.start(k);
    const QStringList texts = numbered(crash ? "Absturz" : "Stopp", telegrams);
    for (const QString& text : texts)
        t.alarm(text);
    const int requests = telegrams * int(kGroups.size());
    ASSERT_TRUE(t.svc.waitForLogCount("Alarm senden:", requests, 30000))
        << t.svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return api.requests().size() >= 4; }, 30000)); // four groups in flight
    if (crash) {
        t.svc.kill();
    } else {
        EXPECT_EQ(t.svc.stop(30000), 0);
        EXPECT_EQ(
            t.svc.countLog(QStringLiteral("!! Spool: %1 Anfragen bleiben für den nächsten Start gespeichert")
                               .arg(requests)),
            1)
            << t.svc.logLines().join('\n').toStdString();
    }
    QHash<QString, QString> first_ids;
    for (const QJsonObject& r : api.requests())
        first_ids.insert(groupAndText(r), r.value("headers").toObject().value("x-request-id").toString());

    ASSERT_TRUE(api.setMode("success"));
    const qsizetype before = api.requests().size();
    t.start(k);
    const QStringList all = t.expected(texts);
    const QSet<QString> wanted(all.begin(), all.end());
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList got = AlarmApiProcess::groupTexts(api.requests().mid(before));
            return QSet<QString>(got.begin(), got.end()).contains(wanted);
        },
        60000))
        << t.svc.logLines().join('\n').toStdString();
    EXPECT_EQ(t.svc.countLog("!! Spool: Anfrage des letzten Laufs wird gesendet"), requests);
    t.expectAllInGroupOrder(api, before, texts);
    for (const QJsonObject& r : api.requests().mid(before)) {
        const QString id = first_ids.value(groupAndText(r));
        if (!id.isEmpty()) {
            EXPECT_EQ(r.value("headers").toObject().value("x-request-id").toString(), id);
        }
    }
    EXPECT_EQ(t.svc.stop(30000), 0);
    EXPECT_EQ(t.svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"),
              crash ? 0 : 1); // none left
}

TEST_F(AlarmApiProcess, StopKeepsQueuedRequestsForTheNextStart) {
    interruptAndRestart(*this, false, 10);
}

// SIGKILL while the API answers 500.
TEST_F(AlarmApiProcess, CrashLosesNoQueuedRequest) {
    interruptAndRestart(*this, true, 5);
}

// An outage longer than the attempts: every alarm given up is named (source, group, masked key),
// the SMS fallback without a modem says the alarm reached no one, and the next alarm goes through.
TEST_F(AlarmApiProcess, OutageNamesEveryAlarmGivenUp) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    start(konfig(api, 2, 1));
    alarm("Ausfall 1");
    alarm("Ausfall 2");
    ASSERT_TRUE(svc.waitForLogCount("!!! Anfrage nach 2 Versuchen aufgegeben", 10, 60000))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLogCount("!!! kein GSM-Modem aktiv: Alarm nicht zugestellt", 10, 30000));
    const QStringList given_up = svc.logLines().filter("!!! Anfrage nach 2 Versuchen aufgegeben");
    for (const QString& group : kGroups) {
        const QString named =
            QStringLiteral("Quelle:[POCSAG [1234567][a]] Gruppe:[%1] APIKey:[****123456****]").arg(group);
        EXPECT_EQ(given_up.filter(named).size(), 2) << group.toStdString();
        EXPECT_EQ(svc.logLines().filter("!!! kein GSM-Modem aktiv: Alarm nicht zugestellt " + named).size(),
                  2);
    }
    EXPECT_EQ(svc.countLog("sende SMS fertig"), 0);
    for (const QString& line : svc.logLines())
        EXPECT_FALSE(line.contains("KEYS123456-station")) << line.toStdString();

    ASSERT_TRUE(api.setMode("success"));
    const qsizetype before = api.requests().size();
    alarm("Wieder da");
    ASSERT_TRUE(waitFor([&] { return api.requests().size() >= before + 5; }, 30000));
    EXPECT_EQ(svc.stop(30000), 0);
    EXPECT_EQ(svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"), 0);
}

// One group's request hangs: the other groups' alarms go on at once; the hanging group's next alarm
// waits until its first is done (the first-byte limit ends each attempt), then goes.
TEST_F(AlarmApiProcess, HangingGroupHoldsNoOtherGroup) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setGroupMode("G1", "hang"));
    start(konfig(api, 2, 1));
    alarm("Hang 1");
    alarm("Hang 2");
    const QStringList others = [] {
        QStringList out;
        for (const QString& group : kGroups.mid(1))
            out << group + "|Hang 1" << group + "|Hang 2";
        return out;
    }();
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList got = groupTexts(api.requests());
            return QSet<QString>(got.begin(), got.end())
                .contains(QSet<QString>(others.begin(), others.end()));
        },
        30000))
        << svc.logLines().join('\n').toStdString();
    // Meanwhile G1's second alarm has not overtaken its first, which still hangs.
    EXPECT_FALSE(groupTexts(api.requests()).contains("G1|Hang 2"));
    EXPECT_TRUE(groupTexts(api.requests()).contains("G1|Hang 1"));

    ASSERT_TRUE(api.setGroupMode("G1", ""));
    ASSERT_TRUE(waitFor([&] { return groupTexts(api.requests()).contains("G1|Hang 2"); }, 60000))
        << svc.logLines().join('\n').toStdString();
    const QStringList got = groupTexts(api.requests());
    EXPECT_LT(got.lastIndexOf("G1|Hang 1"), got.indexOf("G1|Hang 2"));
    EXPECT_GE(svc.countLog("Fehler:[no reply within 10 seconds]"), 1);
    EXPECT_EQ(svc.stop(30000), 0);
}

// What a run left in the spool: the young request is sent first at the start, the one older than
// 10 minutes is dropped with a line that names it.
TEST_F(AlarmApiProcess, StartDropsSpooledRequestsOlderThanTenMinutes) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(svc.programDir() + "bvhttp_spool.db", error)) << error.toStdString();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        TBVHTTP_QueueObject old_one;
        old_one.Fapi_key = "KEYS123456-station";
        old_one.Fgruppenkuerzel = "ALT";
        old_one.Fnachricht = "zu alt";
        old_one.Fsource = "POCSAG [1234567][a]";
        TBVHTTP_QueueObject young = old_one;
        young.Fgruppenkuerzel = "JUNG";
        young.Fnachricht = "noch jung";
        ASSERT_TRUE(spool.add(old_one, now - 11 * 60 * 1000, error));
        ASSERT_TRUE(spool.add(young, now - 9 * 60 * 1000, error));
    }
    start(konfig(api, 2, 1));
    ASSERT_TRUE(waitFor([&] { return groupTexts(api.requests()).contains("JUNG|noch jung"); }, 30000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.logLines()
                  .filter("!!! Spool: Anfrage älter als 10 Minuten verworfen, Alter ")
                  .filter("Aktion:[triggergroupalarm] Quelle:[POCSAG [1234567][a]] Gruppe:[ALT] "
                          "APIKey:[****123456****]")
                  .size(),
              1);
    EXPECT_EQ(svc.logLines()
                  .filter("!! Spool: Anfrage des letzten Laufs wird gesendet")
                  .filter("Gruppe:[JUNG]")
                  .size(),
              1);
    EXPECT_FALSE(groupTexts(api.requests()).contains("ALT|zu alt"));
    EXPECT_EQ(svc.stop(30000), 0);
    EXPECT_EQ(svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"), 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
