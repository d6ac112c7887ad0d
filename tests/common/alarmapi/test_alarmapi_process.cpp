// The running service against the stand-in alarm API in the cases where alarms used to be lost or
// held: a stop and a crash with requests queued, outages shorter and longer than the attempts, an
// API that fails in each of its ways or answers slowly, groups that fail beside one that works, a
// spool file that cannot serve, a start without a database, a crash right after telegrams were
// accepted. Alarms come from a stand-in POC32 decoder, one request per linked group.
#include "alarm_api_standin.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "service/core/journal/journal_telegram.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/forwarding/poc32_link_database.h"
#include "tests/support/deadline.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

const QStringList kGroups{"G1", "G2", "G3", "G4", "G5"};

QJsonObject bodyOf(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

QString groupAndText(const QJsonObject& request) {
    const QJsonObject body = bodyOf(request);
    return body.value("kuerzel").toString() + QLatin1Char('|') + body.value("text").toString();
}

// The texts of the accepted POCSAG telegrams (RIC 1234567, sub-address a) the journal ran again.
QSet<QString> acceptedAgain(const QStringList& lines) {
    QSet<QString> texts;
    const QRegularExpression replay_line(
        R"(angenommenes Telegramm wird erneut verarbeitet, Alter \d+ s: POCSAG \[1234567\]\[a\]\[(.*)\]$)");
    for (const QString& line : lines)
        if (const auto m = replay_line.match(line); m.hasMatch())
            texts.insert(m.captured(1));
    return texts;
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    return QTest::qWaitFor(pred, test_deadline(timeoutMs));
}

// The rows of a table of the running service's spool, read beside it (-1: not readable).
int spoolRows(const QString& file, const char* table) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return rows;
}

// The spool as a last run left it, with one request ("<group>|wartet"), then held by another
// connection (an administrator's sqlite3, a backup) that ran hold; that connection in other.
void leaveRequestAndHold(const QString& file, const char* group, const char* hold, sqlite3*& other) {
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
        TBVHTTP_QueueObject r;
        r.Fapi_key = "KEYS123456-station";
        r.Fgruppenkuerzel = QLatin1String(group);
        r.Fnachricht = "wartet";
        r.Fsource = "POCSAG [1234567][a]";
        ASSERT_TRUE(spool.add(r, QDateTime::currentMSecsSinceEpoch(), error));
        ASSERT_TRUE(spool.flush(60000));
    }
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
}

class AlarmApiProcess : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
        write_poc32_link_database(svc.programDir() + "bvwins.mdb", kGroups, "[TEXT]");
    }

    // traffic: further lines of [traffic]
    QString konfig(const AlarmApiStandIn& api, int retries, int retry_seconds,
                   const QString& traffic = {}) const {
        return QStringLiteral("[debug]\nlevel=1\n[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                              "[traffic]\nurl=%2\nretries=%3\nretry_seconds=%4\n%5[ipc]\naktiv=0\n")
            .arg(poc32.port())
            .arg(api.url())
            .arg(retries)
            .arg(retry_seconds)
            .arg(traffic);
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

    // "<group>|<text>" of the requests the stand-in accepted (answered "success"), in order.
    static QStringList accepted(const AlarmApiStandIn& api) {
        QStringList out;
        for (const QJsonObject& r : api.requests())
            if (r.value("answer").toString() == "success")
                out << groupAndText(r);
        return out;
    }

    // Every request of texts was accepted exactly once, each group's in order; no request id was
    // accepted twice.
    void expectDeliveredOnceInOrder(const AlarmApiStandIn& api, const QStringList& texts) {
        QHash<QString, int> per_id;
        for (const QJsonObject& r : api.requests())
            if (r.value("answer").toString() == "success")
                ++per_id[r.value("headers").toObject().value("x-request-id").toString()];
        for (auto it = per_id.cbegin(); it != per_id.cend(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        const QStringList got = accepted(api);
        EXPECT_EQ(got.size(), texts.size() * kGroups.size());
        for (const QString& group : kGroups) {
            QStringList want;
            for (const QString& text : texts)
                want << group + '|' + text;
            EXPECT_EQ(got.filter(QRegularExpression("^" + group + "\\|")), want) << group.toStdString();
        }
    }

    bool waitAccepted(const AlarmApiStandIn& api, const QStringList& texts, int timeoutMs) {
        const QStringList all = expected(texts);
        const QSet<QString> wanted(all.begin(), all.end());
        return waitFor(
            [&] {
                const QStringList got = accepted(api);
                return QSet<QString>(got.begin(), got.end()).contains(wanted);
            },
            timeoutMs);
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
    const QString spool = t.svc.programDir() + "bvhttp_spool.db";
    ASSERT_TRUE(waitFor(
        [&] { return spoolRows(spool, "spool") == requests && spoolRows(spool, "journal") == 0; }, 30000));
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
    // The log is written by its own thread: the last lines may follow the requests.
    EXPECT_TRUE(t.svc.waitForLogCount("!! Spool: Anfrage des letzten Laufs wird gesendet", requests, 30000));
    EXPECT_EQ(t.svc.countLog("!! Spool: Anfrage des letzten Laufs wird gesendet"), requests);
    // Every telegram's requests were spooled: none is run through the pipeline again.
    EXPECT_EQ(t.svc.countLog("Journal: angenommenes Telegramm"), 0);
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

// An outage longer than the age limit: every alarm given up is named (source, group, masked key,
// age, attempts). The SMS fallback without a modem runs once per alarm: after the configured
// attempts of the first alarm of each group it says that the alarm is not delivered yet and tried
// again; the second alarm, which waited behind the first, reaches the age limit before its
// attempts ran out (or has passed it and gets one attempt) and is given up, so its line says that
// it was not delivered. The next alarm goes through.
TEST_F(AlarmApiProcess, OutageNamesEveryAlarmGivenUp) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    start(konfig(api, 2, 1, "spool_max_age=10\n"));
    alarm("Ausfall 1");
    alarm("Ausfall 2");
    const QString no_modem = QStringLiteral("!!! kein GSM-Modem aktiv: ");
    const QString not_yet = no_modem + QStringLiteral("Alarm noch nicht zugestellt, wird weiter versucht ");
    const QString not_delivered = no_modem + QStringLiteral("Alarm nicht zugestellt ");
    ASSERT_TRUE(svc.waitForLogCount("Versuchen aufgegeben, nicht zugestellt, Alter ", 10, 90000))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLogCount(no_modem, 10, 30000)) << svc.logLines().join('\n').toStdString();
    const QStringList given_up = svc.logLines().filter("!!! Anfrage nach ").filter("Versuchen aufgegeben");
    for (const QString& group : kGroups) {
        SCOPED_TRACE(group.toStdString());
        const QString named =
            QStringLiteral("Quelle:[POCSAG [1234567][a]] Gruppe:[%1] APIKey:[****123456****]").arg(group);
        EXPECT_EQ(given_up.filter(named).size(), 2);
        const qsizetype later = svc.logLines().filter(not_yet + named).size();
        EXPECT_GE(later, 1);
        EXPECT_EQ(later + svc.logLines().filter(not_delivered + named).size(), 2);
    }
    EXPECT_EQ(svc.countLog("sende SMS fertig"), 0);
    EXPECT_EQ(svc.countLog("sende SMS ["), 10); // once per alarm, not again at the giving up
    for (const QString& line : svc.logLines())
        EXPECT_FALSE(line.contains("KEYS123456-station")) << line.toStdString();

    ASSERT_TRUE(api.setMode("success"));
    const qsizetype before = api.requests().size();
    alarm("Wieder da");
    ASSERT_TRUE(waitFor([&] { return api.requests().size() >= before + 5; }, 30000));
    EXPECT_EQ(svc.stop(30000), 0);
    EXPECT_EQ(svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"), 0);
}

// The API fails in one of its ways for longer than the configured attempts (and, in the long case,
// for several later attempts), then answers again: every alarm arrives, accepted once per request
// id, each group's in order; the SMS fallback ran after the configured attempts and said that the
// alarm is tried again; no pause before a later attempt is longer than 3 pauses between attempts
// (so delivery follows the API's return within them); the later delivery is logged as such and
// nothing is given up.
TEST_F(AlarmApiProcess, OutageLosesNoAlarm) {
    struct Case {
        const char* mode;
        const char* until; // the log line after which the API answers again
    };
    const Case cases[] = {
        {"status500", "wird weiter versucht"},      // a short outage
        {"status500", "weiterer Versuch:5 nach 2"}, // a long one, past growing pauses
        {"refuse", "wird weiter versucht"},
        {"broken", "wird weiter versucht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " until " + c.until);
        AlarmApiStandIn api(c.mode);
        ASSERT_TRUE(api.isRunning());
        // The log goes on from case to case: counts are taken from here.
        const qsizetype from = svc.logLines().size();
        const auto count = [&](const QString& text) { return svc.logLines().mid(from).filter(text).size(); };
        start(konfig(api, 2, 1));
        const QStringList texts = numbered(QStringLiteral("Ausfall %1").arg(c.mode), 5);
        for (const QString& text : texts)
            alarm(text);
        ASSERT_TRUE(waitFor([&] { return count(c.until) > 0; }, 90000))
            << svc.logLines().join('\n').toStdString();
        ASSERT_TRUE(api.setMode("success"));
        ASSERT_TRUE(waitAccepted(api, texts, 90000)) << svc.logLines().join('\n').toStdString();
        expectDeliveredOnceInOrder(api, texts);
        EXPECT_EQ(svc.stop(30000), 0);
        EXPECT_EQ(count("Versuchen aufgegeben"), 0);
        EXPECT_EQ(count("!! Anfrage nach 2 Versuchen "),
                  count("!!! kein GSM-Modem aktiv: Alarm noch nicht zugestellt, wird weiter versucht"));
        EXPECT_EQ(count("Alarm nicht zugestellt"), 0);
        static const QRegularExpression pause(QStringLiteral("warte (\\d+) Sekunden"));
        for (const QString& line : svc.logLines().mid(from)) {
            const QRegularExpressionMatch m = pause.match(line);
            if (m.hasMatch()) {
                EXPECT_LE(m.captured(1).toInt(), 3) << line.toStdString();
            }
        }
        EXPECT_GE(count("! zugestellt nach "), 1);
        if (std::string(c.mode) != "status500") { // the API read the request, its answer never came
            EXPECT_GE(count("Antwort ausgeblieben, Zustellung unklar"), 1);
        }
        EXPECT_EQ(count("Anfragen bleiben für den nächsten Start gespeichert"), 0);
    }
}

// A slow API is not a dead one: an answer after 12 s arrives within the read time-out, the API
// receives the alarm once, and nothing is logged as failed.
TEST_F(AlarmApiProcess, SlowApiReceivesEachAlarmOnce) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ASSERT_TRUE(api.setGroupMode("G1", "slow:12"));
    start(konfig(api, 4, 10));
    alarm("Langsam");
    ASSERT_TRUE(svc.waitForLogCount("Datenübertragung erfolgreich", 5, 90000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(groupTexts(api.requests()).count("G1|Langsam"), 1);
    EXPECT_EQ(svc.countLog("Fehler:["), 0);
    EXPECT_EQ(svc.countLog("Zustellung unklar"), 0);
    EXPECT_EQ(svc.countLog("Versuchen aufgegeben"), 0);
    EXPECT_EQ(svc.stop(30000), 0);
}

// Four groups whose requests fail wait for their next attempts on timers: the fifth group's alarms
// are accepted while the four still fail, and the four deliver theirs in order once the API takes
// them.
TEST_F(AlarmApiProcess, FailingGroupsHoldNoOtherGroup) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    for (const QString& group : kGroups.mid(0, 4))
        ASSERT_TRUE(api.setGroupMode(group, "status500"));
    start(konfig(api, 4, 10));
    const QStringList texts = numbered("Fuenfte", 2);
    for (const QString& text : texts)
        alarm(text);
    ASSERT_TRUE(waitFor([&] { return accepted(api).size() == 2; }, 60000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(accepted(api), (QStringList{"G5|Fuenfte 1", "G5|Fuenfte 2"}));
    for (const QString& group : kGroups.mid(0, 4))
        ASSERT_TRUE(api.setGroupMode(group, ""));
    ASSERT_TRUE(waitAccepted(api, texts, 120000)) << svc.logLines().join('\n').toStdString();
    expectDeliveredOnceInOrder(api, texts);
    EXPECT_EQ(svc.stop(30000), 0);
}

// A spool file that cannot serve is moved aside under a dated name and a new one made, with a line
// naming both; the new spool keeps what a crash would lose.
TEST_F(AlarmApiProcess, SpoolThatCannotServeIsReplaced) {
    for (const bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "a directory" : "random bytes");
        const QString spool = svc.programDir() + "bvhttp_spool.db";
        QDir(spool).removeRecursively();
        QFile::remove(spool);
        if (directory) {
            ASSERT_TRUE(QDir().mkpath(spool));
        } else {
            QFile f(spool);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 4096; ++i)
                f.putChar(char((i * 131 + 7) % 253));
        }
        AlarmApiStandIn api("status500");
        ASSERT_TRUE(api.isRunning());
        const QString k = konfig(api, 5, 60);
        start(k);
        const QStringList moved = svc.logLines().filter("!!! Spool [" + spool + "] unbrauchbar");
        ASSERT_EQ(moved.size(), directory ? 2 : 1) << svc.logLines().join('\n').toStdString();
        const QString aside =
            QRegularExpression("verschoben nach \\[([^\\]]+)\\]").match(moved.last()).captured(1);
        EXPECT_TRUE(aside.startsWith(spool + ".defekt-")) << moved.last().toStdString();
        EXPECT_EQ(QFileInfo(aside).isDir(), directory);
        EXPECT_TRUE(QFileInfo(spool).isFile());
        const QStringList texts{directory ? "Ordner" : "Zufall"};
        alarm(texts[0]);
        ASSERT_TRUE(waitFor([&] { return api.requests().size() >= 4; }, 30000));
        svc.kill();
        ASSERT_TRUE(api.setMode("success"));
        start(k);
        ASSERT_TRUE(waitAccepted(api, texts, 60000)) << svc.logLines().join('\n').toStdString();
        expectDeliveredOnceInOrder(api, texts);
        EXPECT_EQ(svc.stop(30000), 0);
    }
}

// Another process holds the spool locked across the start, even against readers (an
// administrator's sqlite3 in exclusive locking mode): the start waits for it with a line naming
// SQLite's reason and goes on once it is let go; the
// request the last run left in it is delivered and no file is moved aside. A damaged file beside
// it is still moved aside, with SQLite's reason in the line.
TEST_F(AlarmApiProcess, LockedSpoolIsWaitedForAndItsAlarmDelivered) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QString file = svc.programDir() + "bvhttp_spool.db";
    sqlite3* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(leaveRequestAndHold(
        file, "GESPERRT", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM journal WHERE ID < 0;",
        other));
    const QString k = konfig(api, 2, 1);
    ASSERT_TRUE(svc.start(k));
    const bool waited = svc.waitForLog("!! Spool [" + file + "] belegt [database is locked]", 60000);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(waited) << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return groupTexts(api.requests()).contains("GESPERRT|wartet"); }, 60000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(accepted(api), QStringList{"GESPERRT|wartet"});
    EXPECT_EQ(svc.countLog("unbrauchbar"), 0);
    EXPECT_TRUE(QDir(svc.programDir()).entryList({"*defekt*"}).isEmpty());
    EXPECT_TRUE(waitFor([&] { return spoolRows(file, "spool") == 0; }, 30000));
    EXPECT_EQ(svc.stop(30000), 0);
    EXPECT_EQ(svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"), 0);

    // Random bytes in its place: moved aside, with SQLite's word for it.
    QFile::remove(file);
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            f.putChar(char((i * 131 + 7) % 253));
    }
    ASSERT_TRUE(svc.start(k));
    ASSERT_TRUE(svc.waitForLog(
        "!!! Spool [" + file + "] unbrauchbar [file is not a database], verschoben nach [", 60000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(QDir(svc.programDir()).entryList({"*defekt*"}).size(), 1);
    EXPECT_EQ(svc.stop(30000), 0);
}

// Another program holds the spool for writing across the start and while an alarm comes (a backup,
// an administrator's sqlite3 in BEGIN IMMEDIATE; readers go on): the start reads the last run's
// request and sends it, the receivers start, and the new alarm is delivered to every group while
// the file is still held. What is to be written waits in memory, named by one line when the wait
// begins and one when it ends; once the file is let go, everything is written and leaves.
TEST_F(AlarmApiProcess, HeldSpoolDelaysNoAlarm) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QString file = svc.programDir() + "bvhttp_spool.db";
    sqlite3* other = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        leaveRequestAndHold(file, "GEHALTEN", "BEGIN IMMEDIATE; DELETE FROM journal WHERE ID < 0;", other));
    start(konfig(api, 2, 1));
    alarm("trotz Sperre");
    const bool delivered = waitAccepted(api, {"trotz Sperre"}, 60000) &&
                           waitFor([&] { return accepted(api).contains("GEHALTEN|wartet"); }, 60000);
    const bool line = svc.waitForLog("!! Spool [" + file + "] belegt [database is locked]", 60000);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(delivered) << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(line) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.countLog("ein anderes Programm hält ihn, warte"), 0); // the open never waited
    ASSERT_TRUE(svc.waitForLog("! Spool [" + file + "] wieder frei nach", 60000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.countLog("belegt [database is locked]"), 1);
    EXPECT_TRUE(
        waitFor([&] { return spoolRows(file, "journal") == 0 && spoolRows(file, "spool") == 0; }, 60000));
    EXPECT_EQ(accepted(api).size(), kGroups.size() + 1) << accepted(api).join(' ').toStdString();
    EXPECT_EQ(svc.stop(30000), 0);
}

// The stop begins at each point of an alarm's way through one pass (the seam BVWINS_TEST_STOP_AT):
// its telegram accepted and journaled, its first request queued in the middle of the forwarding,
// its requests queued and its ticket let go. The next start delivers the alarm to every group
// exactly once, with one request id per group: the telegram is either run again (its requests were
// never made) or its requests are sent from the spool, never both. Nothing stays behind.
TEST_F(AlarmApiProcess, StopAtEachPointOfAPassDeliversEveryGroupOnce) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QString k = konfig(api, 2, 1);
    const QString file = svc.programDir() + "bvhttp_spool.db";
    for (const char* point : {"accepted", "request", "forwarded"}) {
        SCOPED_TRACE(point);
        const QString text = QStringLiteral("Stopp bei %1").arg(QLatin1String(point));
        svc.setEnv("BVWINS_TEST_STOP_AT", QLatin1String(point));
        start(k);
        alarm(text);
        ASSERT_TRUE(svc.waitForLog(QStringLiteral("! Test: Stopp bei [%1]").arg(QLatin1String(point)), 60000))
            << svc.logLines().join('\n').toStdString();
        ASSERT_EQ(svc.waitForExit(60000), 0) << svc.logLines().join('\n').toStdString();
        svc.setEnv("BVWINS_TEST_STOP_AT", QString());
        start(k);
        ASSERT_TRUE(waitAccepted(api, {text}, 60000)) << svc.logLines().join('\n').toStdString();
        EXPECT_TRUE(
            waitFor([&] { return spoolRows(file, "journal") == 0 && spoolRows(file, "spool") == 0; }, 60000));
        EXPECT_EQ(svc.stop(30000), 0);
        for (const QString& group : kGroups) {
            QSet<QString> ids;
            int requests = 0;
            for (const QJsonObject& r : api.requests())
                if (groupAndText(r) == group + '|' + text) {
                    ++requests;
                    ids.insert(r.value("headers").toObject().value("x-request-id").toString());
                }
            EXPECT_EQ(requests, 1) << group.toStdString();
            EXPECT_EQ(ids.size(), 1) << group.toStdString();
        }
    }
}

// A start whose database cannot serve sends what the last run spooled before it ends failed; each
// request is named when it is sent.
TEST_F(AlarmApiProcess, SpoolIsSentWithoutTheDatabase) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QStringList texts{"eins", "zwei", "drei"};
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(svc.programDir() + "bvhttp_spool.db", error)) << error.toStdString();
        for (const QString& text : texts) {
            TBVHTTP_QueueObject r;
            r.Fapi_key = "KEYS123456-station";
            r.Fgruppenkuerzel = "OHNE";
            r.Fnachricht = text;
            r.Fsource = "POCSAG [1234567][a]";
            ASSERT_TRUE(spool.add(r, QDateTime::currentMSecsSinceEpoch(), error));
        }
    }
    {
        QFile db(svc.programDir() + "bvwins.mdb");
        ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(QByteArray(24 * 1024, '\x5a'));
    }
    ASSERT_TRUE(svc.start(konfig(api, 2, 1)));
    EXPECT_NE(svc.waitForExit(120000), 0);
    QStringList want;
    for (const QString& text : texts)
        want << "OHNE|" + text;
    EXPECT_EQ(accepted(api), want) << svc.logLines().join('\n').toStdString();
    const QStringList sent = svc.logLines().filter("!! Spool: Anfrage des letzten Laufs wird gesendet");
    EXPECT_EQ(sent.size(), 3);
    // Named when sent: after the database's refusal, not at the reading.
    const QStringList lines = svc.logLines();
    const qsizetype refused = lines.indexOf(QRegularExpression(".*!!!.*(mdb|Datenbank|database).*"));
    if (refused >= 0 && !sent.isEmpty()) {
        EXPECT_LT(refused, lines.indexOf(sent[0]));
    }
}

// One group's request hangs: the other groups' alarms go on at once; the hanging group's next alarm
// waits until its first is done (the read time-out ends each attempt), then goes.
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
    ASSERT_TRUE(waitFor([&] { return groupTexts(api.requests()).contains("G1|Hang 2"); }, 150000))
        << svc.logLines().join('\n').toStdString();
    const QStringList got = groupTexts(api.requests());
    EXPECT_LT(got.lastIndexOf("G1|Hang 1"), got.indexOf("G1|Hang 2"));
    EXPECT_GE(svc.countLog("Fehler:[no reply within 50 seconds]"), 1);
    EXPECT_GE(svc.countLog("Antwort ausgeblieben, Zustellung unklar"), 1);
    EXPECT_EQ(svc.stop(30000), 0);
}

// Four groups whose requests hang (the API never answers them) and an alarm of a fifth: the
// fifth is delivered while the four still hang, before any of their transfers has ended.
TEST_F(AlarmApiProcess, FourHungGroupsHoldNoFifth) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    for (const QString& group : kGroups.mid(0, 4))
        ASSERT_TRUE(api.setGroupMode(group, "hang"));
    start(konfig(api, 2, 1));
    alarm("Vier haengen");
    // The five requests go out at once, in no fixed order: wait for the four to be in the API's
    // hands too.
    ASSERT_TRUE(waitFor(
        [&] {
            return accepted(api).contains("G5|Vier haengen") &&
                   groupTexts(api.requests()).filter("|Vier haengen").size() >= 5;
        },
        40000))
        << svc.logLines().join('\n').toStdString();
    const QStringList got = groupTexts(api.requests());
    for (const QString& group : kGroups.mid(0, 4))
        EXPECT_EQ(got.count(group + "|Vier haengen"), 1) << group.toStdString();
    // None of the four has ended its transfer (the read time-out is 50 s).
    EXPECT_EQ(svc.countLog("Fehler:["), 0);
    EXPECT_EQ(svc.countLog("nicht bereit"), 0);
    EXPECT_EQ(svc.stop(30000), 0);
}

// What a run left in the spool: the young requests are sent first at the start, the one older than
// 10 minutes is dropped with a line that names it. The age counts from the end of a request's
// delay, so one 11 minutes old with a delay of 2 minutes is still young; a request whose time lies
// in the future or before any clock was set (the wall clock was stepped between the runs) is sent
// with a line that names the step. Each hand-over line tells the age its request really has, or
// that it is not known.
TEST_F(AlarmApiProcess, StartDropsSpooledRequestsOlderThanTenMinutes) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    struct Row {
        const char* group;
        qint64 created_ms;
        int delay;
        bool age_known;
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Row rows[] = {{"ALT", now - 11 * 60 * 1000, 0, true},
                        {"JUNG", now - 9 * 60 * 1000, 0, true},
                        {"VERZ", now - 11 * 60 * 1000, 120, true},
                        {"ZUKUNFT", now + 3600 * 1000, 0, false},
                        {"UNGESTELLT", 5 * 60 * 1000, 0, false}};
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(svc.programDir() + "bvhttp_spool.db", error)) << error.toStdString();
        for (const Row& row : rows) {
            TBVHTTP_QueueObject request;
            request.Fapi_key = "KEYS123456-station";
            request.Fgruppenkuerzel = row.group;
            request.Fnachricht = "aus dem Spool";
            request.Fsource = "POCSAG [1234567][a]";
            request.Fdelay = row.delay;
            ASSERT_TRUE(spool.add(request, row.created_ms, error));
        }
    }
    start(konfig(api, 2, 1));
    const QStringList sent{"JUNG", "VERZ", "ZUKUNFT", "UNGESTELLT"};
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList got = groupTexts(api.requests());
            return std::all_of(sent.begin(), sent.end(),
                               [&](const QString& g) { return got.contains(g + "|aus dem Spool"); });
        },
        30000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.logLines()
                  .filter("!!! Spool: Anfrage älter als 10 Minuten verworfen, Alter ")
                  .filter("Aktion:[triggergroupalarm] Quelle:[POCSAG [1234567][a]] Gruppe:[ALT] "
                          "APIKey:[****123456****]")
                  .size(),
              1);
    EXPECT_EQ(svc.countLog("!!! Spool: Anfrage älter als"), 1);
    for (const Row& row : rows) {
        if (!sent.contains(row.group))
            continue;
        const QStringList handed = svc.logLines()
                                       .filter("!! Spool: Anfrage des letzten Laufs wird gesendet, Alter ")
                                       .filter(QStringLiteral("Gruppe:[%1]").arg(row.group));
        ASSERT_EQ(handed.size(), 1) << row.group;
        const QRegularExpressionMatch age = QRegularExpression(R"(, Alter (\d+) s: )").match(handed[0]);
        if (row.age_known) {
            ASSERT_TRUE(age.hasMatch()) << handed[0].toStdString();
            EXPECT_GE(age.captured(1).toLongLong(), (now - row.created_ms) / 1000) << row.group;
        } else {
            EXPECT_TRUE(handed[0].contains(", Alter unbekannt (Uhr verstellt): Aktion:[triggergroupalarm] "))
                << handed[0].toStdString();
        }
    }
    const QStringList steps = svc.logLines().filter("!! Spool: Uhr verstellt, Anfrage vom ");
    ASSERT_EQ(steps.size(), 2) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(steps
                  .filter("Alter unbekannt, gilt als neu: Aktion:[triggergroupalarm] Quelle:[POCSAG "
                          "[1234567][a]] Gruppe:[ZUKUNFT] ")
                  .size(),
              1);
    EXPECT_EQ(steps.filter("Gruppe:[UNGESTELLT] ").size(), 1);
    EXPECT_FALSE(groupTexts(api.requests()).contains("ALT|aus dem Spool"));
    EXPECT_EQ(svc.stop(30000), 0);
    EXPECT_EQ(svc.countLog("Anfragen bleiben für den nächsten Start gespeichert"), 0);
}

// SIGKILL as soon as the first telegram of a burst (one write of the decoder) was accepted,
// before most of them became requests: the next start runs each telegram left in the journal
// through the pipeline again, with a line, and every accepted telegram reaches each group, once
// with one request id (an id may come twice when its delivery and the kill crossed), or twice
// when it was run again after its requests had been sent but not yet written. A telegram whose accept line
// was written has its journal row (written first); those still unread at the kill were never accepted.
// Nothing stays in the journal.
TEST_F(AlarmApiProcess, CrashRightAfterAcceptLosesNoTelegram) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QString k = konfig(api, 5, 120);
    start(k);
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    QString burst;
    for (int i = 1; i <= 100; ++i)
        burst += QStringLiteral("%1\\t0\\t0\\t1234567\\tA\\ta\\tAngenommen %2\\r\\n").arg(time).arg(i);
    ASSERT_TRUE(poc32.command("SEND " + burst));
    ASSERT_TRUE(svc.waitForLog("RIC Alarm ok:", 60000)) << svc.logLines().join('\n').toStdString();
    svc.kill();
    const int sent_before = int(api.requests().size());
    QStringList accepted_texts;
    const QRegularExpression accept_line(R"(RIC Alarm ok:\[1234567\|a\]\[(Angenommen \d+)\])");
    for (const QString& line : svc.logLines())
        if (const auto m = accept_line.match(line); m.hasMatch())
            accepted_texts << m.captured(1);
    ASSERT_FALSE(accepted_texts.isEmpty());

    start(k);
    ASSERT_TRUE(waitAccepted(api, accepted_texts, 120000)) << svc.logLines().join('\n').toStdString();
    // Whatever else was accepted reaches every group too, once the journal is worked off.
    ASSERT_TRUE(
        waitFor([&] { return spoolRows(svc.programDir() + "bvhttp_spool.db", "journal") == 0; }, 60000));
    QHash<QString, QSet<QString>> ids;
    QSet<QString> texts;
    const auto collect = [&] {
        ids.clear();
        texts.clear();
        for (const QJsonObject& r : api.requests())
            if (r.value("answer").toString() == "success") {
                ids[groupAndText(r)].insert(r.value("headers").toObject().value("x-request-id").toString());
                texts.insert(bodyOf(r).value("text").toString());
            }
        return ids.size() == texts.size() * kGroups.size();
    };
    EXPECT_TRUE(waitFor(collect, 60000)) << ids.size() << " requests for " << texts.size() << " telegrams";
    // A telegram run again may reach a group a second time (its requests were sent before the
    // spool's writer had them on the disk), with another request id; any other never does.
    const QSet<QString> run_again = acceptedAgain(svc.logLines());
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        EXPECT_LE(it.value().size(), run_again.contains(it.key().section('|', 1)) ? 2 : 1)
            << it.key().toStdString();
    const int replayed = svc.countLog("!! Journal: angenommenes Telegramm wird erneut verarbeitet");
    EXPECT_EQ(svc.logLines()
                  .filter("!! Journal: angenommenes Telegramm wird erneut verarbeitet, Alter ")
                  .filter(QRegularExpression(R"(POCSAG \[1234567\]\[a\]\[Angenommen \d+\]$)"))
                  .size(),
              replayed);
    std::printf("accept lines before the kill: %d, requests before the kill: %d, telegrams run again: %d, "
                "telegrams delivered: %d\n",
                int(accepted_texts.size()), sent_before, replayed, int(texts.size()));
    EXPECT_EQ(svc.stop(30000), 0);
}

// SIGKILL as soon as the burst's read (one write of the decoder, 100 telegrams) is in the journal:
// the whole read was journaled before any telegram was handed on, so the next start runs every
// telegram the decoder sent and not yet done (each not-yet-accepted one through its intake again,
// with a line) and each reaches every group: once, or twice (with another request id) when it was
// accepted and its requests sent before the spool's writer had them on the disk.
TEST_F(AlarmApiProcess, CrashAfterTheReadLosesNoTelegramOfIt) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const QString k = konfig(api, 5, 120);
    start(k);
    const QString spool = svc.programDir() + "bvhttp_spool.db";
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    const QStringList texts = numbered("Gelesen", 100);
    QString burst;
    for (const QString& text : texts)
        burst += QStringLiteral("%1\\t0\\t0\\t1234567\\tA\\ta\\t%2\\r\\n").arg(time, text);
    ASSERT_TRUE(poc32.command("SEND " + burst));
    // The first row or the first accept line (which follows its row), whichever is seen first.
    ASSERT_TRUE(
        waitFor([&] { return spoolRows(spool, "journal") > 0 || svc.countLog("RIC Alarm ok:") > 0; }, 60000))
        << svc.logLines().join('\n').toStdString();
    svc.kill();
    const int accepted_before = svc.countLog("RIC Alarm ok:");

    start(k);
    ASSERT_TRUE(waitAccepted(api, texts, 180000)) << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return spoolRows(spool, "journal") == 0; }, 60000));
    QHash<QString, QSet<QString>> ids;
    for (const QJsonObject& r : api.requests())
        if (r.value("answer").toString() == "success")
            ids[groupAndText(r)].insert(r.value("headers").toObject().value("x-request-id").toString());
    EXPECT_EQ(ids.size(), texts.size() * kGroups.size());
    const QSet<QString> accepted_again = acceptedAgain(svc.logLines());
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        EXPECT_LE(it.value().size(), accepted_again.contains(it.key().section('|', 1)) ? 2 : 1)
            << it.key().toStdString();
    const int read_again = svc.countLog("!! Journal: gelesenes Telegramm wird erneut verarbeitet");
    EXPECT_EQ(svc.logLines()
                  .filter("!! Journal: gelesenes Telegramm wird erneut verarbeitet, Alter ")
                  .filter(QRegularExpression(R"(POCSAG gelesen \[1234567\]\[a\]\[Gelesen \d+\]$)"))
                  .size(),
              read_again);
    std::printf(
        "accept lines before the kill: %d, read telegrams run again: %d, accepted ones run again: %d\n",
        accepted_before, read_again, svc.countLog("!! Journal: angenommenes Telegramm wird erneut"));
    EXPECT_EQ(svc.stop(30000), 0);
}

// Journal rows the last run left: a young one is run through the pipeline once (its own double
// test does not drop it) and reaches every group; one older than the age limit is dropped with a
// line naming it; neither stays.
TEST_F(AlarmApiProcess, StartRunsJournaledTelegramsAgainAndDropsOldOnes) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(svc.programDir() + "bvhttp_spool.db", error)) << error.toStdString();
        const auto row = [&](const QString& text, qint64 accepted_ms) {
            const TJournalTelegram telegram =
                TPOCSAG_QueueObject{.Fric = "1234567",
                                    .Fsub = "a",
                                    .Ftext = text,
                                    .Fuhrzeit = QDateTime::fromMSecsSinceEpoch(accepted_ms),
                                    .Frequestapp = asPOC32};
            return spool.journal_add(journal_kind(telegram), journal_text(telegram), accepted_ms);
        };
        ASSERT_NE(row("zu alt", now - 11 * 60 * 1000), 0);
        ASSERT_NE(row("nachgeholt", now - 20 * 1000), 0);
    }
    start(konfig(api, 2, 1));
    ASSERT_TRUE(waitAccepted(api, {"nachgeholt"}, 60000)) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.logLines()
                  .filter("!! Journal: angenommenes Telegramm wird erneut verarbeitet, Alter ")
                  .filter("POCSAG [1234567][a][nachgeholt]")
                  .size(),
              1);
    EXPECT_EQ(svc.logLines()
                  .filter("!!! Journal: angenommenes Telegramm älter als 10 Minuten verworfen, Alter ")
                  .filter("POCSAG [1234567][a][zu alt]")
                  .size(),
              1);
    EXPECT_EQ(svc.countLog("RIC Doppelalarm"), 0);
    EXPECT_EQ(svc.stop(30000), 0);
    expectDeliveredOnceInOrder(api, {"nachgeholt"});
    EXPECT_EQ(spoolRows(svc.programDir() + "bvhttp_spool.db", "journal"), 0);
}

// An IO-Warrior input switched on (its alarm with an on-delay) in the last run, left in the
// journal: at the start it waits for the first reading of the simulated box. Still on: the delay
// is set as before. Off by now (no OFF comes for a pin that starts off): nothing is raised, with a
// line, and its journal row goes.
TEST_F(AlarmApiProcess, ReplayedInputAlarmChecksTheInputNow) {
    for (const bool still_on : {false, true}) {
        SCOPED_TRACE(still_on ? "input still on" : "input off by now");
        ServiceProcess service;
        QTemporaryDir sim;
        ASSERT_TRUE(QDir(sim.path()).mkpath("1"));
        const auto put = [&](const char* name, const QByteArray& content) {
            QFile f(sim.path() + "/1/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        put("product", "1501");
        put("serial", "0000AAAA");
        put("in", still_on ? "00 FE FF" : "00 FF FF"); // active low: pin 0.0 on, or every pin off
        service.setEnv("BVWINS_IOW_SIM_DIR", sim.path());
        write_poc32_link_database(service.programDir() + "bvwins.mdb", kGroups, "[TEXT]");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((service.programDir() + "bvwins.mdb").toUtf8().constData(), &db),
                      SQLITE_OK);
            // The input table is the administration program's: made here as it makes it.
            const int rc = sqlite3_exec(
                db,
                "CREATE TABLE IF NOT EXISTS iow (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT, "
                "SERIALNUMBER TEXT, PORT TEXT, TIMEOUT INTEGER DEFAULT 0, AKTIV INTEGER NOT NULL DEFAULT 1, "
                "INVERTIERT INTEGER NOT NULL DEFAULT 0, ONDELAY INTEGER DEFAULT 0);"
                "INSERT INTO iow (SERIALNUMBER, PORT, TIMEOUT, INVERTIERT, ONDELAY, AKTIV) "
                "VALUES ('0000AAAA', '0.0', 0, 0, 30, 1)",
                nullptr, nullptr, nullptr);
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
            TBVHTTP_Spool spool;
            QString error;
            ASSERT_TRUE(spool.open(service.programDir() + "bvhttp_spool.db", error)) << error.toStdString();
            const TJournalTelegram input = TIOW_In_QueueObject{
                .Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = true};
            ASSERT_NE(spool.journal_add(journal_kind(input), journal_text(input),
                                        QDateTime::currentMSecsSinceEpoch() - 20000),
                      0);
        }
        AlarmApiStandIn api("success");
        ASSERT_TRUE(api.isRunning());
        ASSERT_TRUE(service.start(konfig(api, 2, 1, "[iow]\naktiv=1\n")));
        ASSERT_TRUE(service.waitForLog("!! Journal: angenommenes Telegramm wird erneut verarbeitet", 30000));
        if (still_on) {
            ASSERT_TRUE(service.waitForLog("erzeuge Neu IOW-In-OnDelay [IOW][1] delayseconds:[30]", 60000))
                << service.logLines().join('\n').toStdString();
            EXPECT_EQ(service.countLog("beim Start aus: kein Alarm"), 0);
        } else {
            ASSERT_TRUE(service.waitForLog(
                "!! Journal: IOW-Eingang [0000AAAA] Port:[0.0] beim Start aus: kein Alarm", 60000))
                << service.logLines().join('\n').toStdString();
            EXPECT_EQ(service.countLog("IOW-In-OnDelay"), 0);
            EXPECT_TRUE(waitFor(
                [&] { return spoolRows(service.programDir() + "bvhttp_spool.db", "journal") == 0; }, 30000));
        }
        EXPECT_EQ(service.stop(30000), 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
