// ZVEI and FMS through the service object: intake with its double test, the dispatcher's searches
// over a real configuration database, the stored vehicle status and the learned vehicle codes.

#include "tests/service/zveifms/test_service.h"
#include "tests/support/qt_print.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

namespace {

int insert_row(TestService& svc, const QString& sql, const QVariantMap& params) {
    svc.DM_service.exec(sql, params);
    return svc.DM_service.query(QStringLiteral("SELECT last_insert_rowid() AS ID"))
        .value(0)
        .value("ID")
        .toInt();
}

int zvei_row(TestService& svc, const QString& zvei, const QString& sirene, int checkinterval = 0,
             int aktiv = 1) {
    return insert_row(svc,
                      "INSERT INTO zvei (ZVEI, ZVEI_SIRENE, CHECKINTERVAL, AKTIV) VALUES (:Z, :S, :C, :A)",
                      {{"Z", zvei}, {"S", sirene}, {"C", checkinterval}, {"A", aktiv}});
}

int fms_row(TestService& svc, const QString& kennung, const QString& issi, int typ, const QString& status,
            const QString& regex = QString(), int checkinterval = 0) {
    return insert_row(
        svc,
        "INSERT INTO fms (KENNUNG, ISSI, TYP, STATUS, REGEX, CHECKINTERVAL, AKTIV) "
        "VALUES (:K, :I, :T, :S, :R, :C, 1)",
        {{"K", kennung}, {"I", issi}, {"T", typ}, {"S", status}, {"R", regex}, {"C", checkinterval}});
}

int fms_rows_of(TestService& svc, const QString& kennung) {
    return svc.DM_service.query("SELECT ID FROM fms WHERE KENNUNG=:K", {{"K", kennung}}).size();
}

QString current_status(TestService& svc, int id) {
    const auto rows = svc.DM_service.query("SELECT CURRENTSTATUS FROM fms WHERE ID=:ID", {{"ID", id}});
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value("CURRENTSTATUS").toString();
}

// Every item of a queue, taken off it.
template <class T> std::vector<std::unique_ptr<T>> drain(TLockedQueue<T>& q) {
    std::vector<std::unique_ptr<T>> items;
    while (auto item = q.take())
        items.push_back(std::move(item));
    return items;
}

// ---------------------------------------------------------------- ZVEI

TEST(Zvei, ConfiguredCodeAlarmsOnceDoubleIsLoggedOtherCodeAlarms) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    const int row = zvei_row(svc, "12345", "*");
    const int other = zvei_row(svc, "23456", "*");

    svc.alarm_zvei_add("12345", "0", "1", asMONITORD);
    svc.alarm_zvei_add("12345", "0", "1", asMONITORD);
    svc.alarm_zvei_add("23456", "0", "1", asMONITORD);
    EXPECT_EQ(svc.lines_equal("OK Alarm:[12345]"), 1);
    EXPECT_EQ(svc.lines_equal("Doppelalarm (ignoriert):[12345]"), 1);
    EXPECT_EQ(svc.lines_equal("OK Alarm:[23456]"), 1);
    ASSERT_EQ(svc.queues().ZVEI_Queue.count(), 2);

    svc.tick();
    svc.tick();
    EXPECT_EQ(svc.queues().ZVEI_Queue.count(), 0);
    EXPECT_EQ(svc.lines_equal("queue ZVEI [12345][0]"), 1);
    EXPECT_EQ(svc.lines_equal("alarm_zvei_search:[12345][0]"), 1);
    const auto api = drain(svc.queues().ZVEI_API_Queue);
    ASSERT_EQ(api.size(), 2u);
    EXPECT_EQ(api[0]->Fzveiid, row);
    EXPECT_EQ(api[0]->Frequestapp, asMONITORD);
    EXPECT_EQ(api[1]->Fzveiid, other);
    const auto actions = drain(svc.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->Falarmfrom, "ZVEI");
    EXPECT_EQ(actions[0]->Falarmfromid, row);
    EXPECT_TRUE(actions[0]->Ftext.isEmpty());
    EXPECT_FALSE(actions[0]->FAlarmData);
    // without [iow] aktiv no output items
    EXPECT_EQ(svc.queues().IOW_Out_Queue.count(), 0);
}

TEST(Zvei, AnotherSirenFieldIsNoDoubleAndConcurrentDeliveriesAlarmOnce) {
    ServiceFixture f;
    TestService& svc = *f.svc;
    svc.alarm_zvei_add("12345", "0", "", asFMS32);
    svc.alarm_zvei_add("12345", "1", "", asFMS32);
    EXPECT_EQ(svc.queues().ZVEI_Queue.count(), 2);

    // the same telegram from several receivers at once
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back(QThread::create([&svc] { svc.alarm_zvei_add("77777", "2", "", asCULT); }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(svc.queues().ZVEI_Queue.count(), 3);
    EXPECT_EQ(svc.lines_equal("Doppelalarm (ignoriert):[77777]"), 5);
}

TEST(Zvei, SearchBySirenWildcardCheckIntervalAndActiveFlag) {
    ServiceFixture f("[iow]\naktiv=1\n");
    TestService& svc = *f.svc;
    const int any = zvei_row(svc, "12345", "*");
    const int two = zvei_row(svc, "12345", "2");
    zvei_row(svc, "12345", "3", 3600);
    zvei_row(svc, "54321", "*", 0, 0);
    const int minus_one = zvei_row(svc, "11111", "*", 0, -1); // any non-zero value is active

    struct Case {
        const char* zvei;
        const char* sirene;
        std::vector<int> alarmed;
        int updates;
    };
    const Case cases[] = {
        {"12345", "2", {any, two}, 0},  {"12345", "3", {any}, 1},
        {"12345", "9", {any}, 0},       {"54321", "1", {}, 0}, // inactive row
        {"99999", "1", {}, 0},                                 // unknown code
        {"11111", "1", {minus_one}, 0},
    };
    for (const Case& c : cases) {
        svc.clear_log();
        EXPECT_TRUE(svc.alarm_zvei_search(c.zvei, c.sirene, asCULT));
        std::vector<int> ids;
        for (const auto& item : drain(svc.queues().ZVEI_API_Queue))
            ids.push_back(item->Fzveiid);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.alarmed) << c.zvei << "/" << c.sirene;
        const auto outputs = drain(svc.queues().IOW_Out_Queue);
        EXPECT_EQ(outputs.size(), c.alarmed.size());
        for (const auto& o : outputs)
            EXPECT_EQ(o->Falarmfrom, "ZVEI");
        EXPECT_EQ(drain(svc.queues().ACTIONLIST_Queue).size(), c.alarmed.size());
        EXPECT_EQ(svc.lines_equal("kein Alarm, nur Update"), c.updates) << c.zvei << "/" << c.sirene;
        EXPECT_EQ(svc.lines_equal("normaler Alarm"), static_cast<int>(c.alarmed.size()));
    }
    // every search leaves an entry for the status page
    EXPECT_EQ(svc.WebLog.WebLogList().count(), 6);
}

TEST(Zvei, ProxyCopyOfEveryTelegramWhileTheProxyRuns) {
    ServiceFixture f("[message_proxy_monitord]\naktiv=1\n");
    TestService& svc = *f.svc;
    svc.alarm_zvei_add("12345", "0", "", asMONITORD);
    svc.alarm_zvei_add("12345", "0", "", asMONITORD); // a double is re-sent as well
    EXPECT_EQ(svc.queues().ZVEI_Queue.count(), 1);
    const auto copies = drain(svc.queues().PROXY_Queue);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1]->FDataSource, dsZVEI);
    EXPECT_EQ(copies[1]->Fzvei, "12345");
    EXPECT_EQ(copies[1]->Fzvei_sirene, "0");

    ServiceFixture quiet; // proxy off: nothing piles up
    quiet.svc->alarm_zvei_add("12345", "0", "", asMONITORD);
    EXPECT_EQ(quiet.svc->queues().PROXY_Queue.count(), 0);
}

// ---------------------------------------------------------------- FMS: status and learning

TEST(Fms, StatusTelegramStoresCurrentStatusAndReportsFittingRows) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    const int row = fms_row(svc, "12345678", "", 0, "2");
    const int sibling = fms_row(svc, "12345678", "", 1, "*");

    // status 3 does not fit the row's status 2: stored all the same
    svc.alarm_fms_add("12345678", "3", "", "0");
    svc.tick();
    EXPECT_EQ(current_status(svc, row), "3");
    EXPECT_EQ(current_status(svc, sibling), "3"); // every row of the vehicle
    EXPECT_EQ(svc.lines_equal("FMS-Status Auto-Update lokal"), 1);
    EXPECT_EQ(svc.lines_equal("FMS-Status Aktion nicht vorhanden"), 1);
    EXPECT_EQ(svc.queues().ACTIONLIST_Queue.count(), 0);

    // status 2 fits: reported and its action list queued with a record of the telegram
    svc.alarm_fms_add("12345678", "2", "", "0");
    svc.tick();
    EXPECT_EQ(current_status(svc, row), "2");
    EXPECT_EQ(svc.lines_equal("FMS-Status Update remote"), 1);
    EXPECT_EQ(svc.lines_equal(QStringLiteral("alarm_fms_status_to_api:[%1][12345678][2]").arg(row)), 1);
    const auto actions = drain(svc.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->Falarmfrom, "FMS");
    EXPECT_EQ(actions[0]->Falarmfromid, row);
    ASSERT_TRUE(actions[0]->FAlarmData);
    EXPECT_EQ(actions[0]->FAlarmData->FMS_KENNUNG, "12345678");
    EXPECT_EQ(actions[0]->FAlarmData->FMS_STATUS, "2");
    EXPECT_EQ(actions[0]->FAlarmData->FMS_RICHTUNG, "0");
    EXPECT_EQ(actions[0]->FAlarmData->DataSource, dsFMS);

    // the same telegram again within the double-alarm time
    svc.alarm_fms_add("12345678", "2", "", "0");
    EXPECT_EQ(svc.lines_equal("Doppelalarm (ignoriert) [12345678][2]"), 1);
    EXPECT_EQ(svc.queues().FMS_Queue.count(), 0);
}

TEST(Fms, CallRequestToTheVehicleIsReportedOnceAndNotStored) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    const int row = fms_row(svc, "11112222", "", 0, "*");
    EXPECT_TRUE(svc.alarm_fms_search_kennung("11112222", "3", "", "1"));
    EXPECT_EQ(svc.lines_equal("FMS-Status Update remote [C Anforderung]"), 1);
    EXPECT_EQ(svc.lines_with("alarm_fms_status_to_api:"), 1);
    EXPECT_EQ(current_status(svc, row), ""); // a status sent to the vehicle is not its own
    EXPECT_EQ(svc.queues().ACTIONLIST_Queue.count(), 0);
}

TEST(Fms, LearningStoresAnUnknownCodeOnce) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    TestService& svc = *f.svc;
    const char* statuses[] = {"1", "2", "3", "4", "2", "6"};
    for (const char* status : statuses)
        svc.alarm_fms_add("99990001", status, "", "0");
    EXPECT_EQ(fms_rows_of(svc, "99990001"), 1);
    EXPECT_EQ(svc.lines_equal("neu anlegen: [99990001]"), 1);
    const auto learned = svc.DM_service.query("SELECT * FROM fms WHERE KENNUNG='99990001'");
    EXPECT_EQ(learned.first().value("TYP").toInt(), 0);
    EXPECT_EQ(learned.first().value("AKTIV").toInt(), 1);

    // a vehicle with two configured rows is known: no third row
    fms_row(svc, "55556666", "", 0, "*");
    fms_row(svc, "55556666", "", 1, "*");
    for (const char* status : statuses)
        svc.alarm_fms_add("55556666", status, "", "0");
    EXPECT_EQ(fms_rows_of(svc, "55556666"), 2);
    EXPECT_EQ(svc.lines_equal("neu anlegen: [55556666]"), 0);
}

TEST(Fms, LearningFromSeveralThreadsAtOnceAddsOneRow) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    TestService& svc = *f.svc;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back(QThread::create(
            [&svc, i] { svc.alarm_fms_add("44443333", QString::number(i + 1), QString(), "0"); }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(fms_rows_of(svc, "44443333"), 1);
    EXPECT_EQ(svc.queues().FMS_Queue.count(), 6);
    EXPECT_EQ(svc.lines_with("!!!"), 0) << svc.log().join('\n').toStdString();
}

TEST(Fms, LearningIsOffByDefault) {
    ServiceFixture f;
    f.svc->alarm_fms_add("12121212", "3", "", "0");
    EXPECT_EQ(fms_rows_of(*f.svc, "12121212"), 0);
    EXPECT_EQ(f.svc->queues().FMS_Queue.count(), 1);
}

// ---------------------------------------------------------------- FMS: ISSI

TEST(Fms, IssiStatusMatchesItsRowAndTheWildcardRow) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    const int own = fms_row(svc, "K1", "1234567", 0, "*");
    const int any = fms_row(svc, "K2", "*", 0, "*");

    svc.alarm_fms_issi_add("1234567", "2");
    svc.alarm_fms_issi_add("1234567", "2");
    EXPECT_EQ(svc.lines_equal("Doppelalarm (ignoriert) [1234567][2]"), 1);
    ASSERT_EQ(svc.queues().FMS_Queue.count(), 1);
    svc.tick();
    EXPECT_EQ(svc.lines_equal("nutze ISSI [1234567]"), 1);
    EXPECT_EQ(svc.lines_equal("alarm_fms_search_issi gefunden:[2]"), 1);
    EXPECT_EQ(current_status(svc, own), "2"); // stored by the ISSI
    const auto actions = drain(svc.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    for (const auto& a : actions) {
        ASSERT_TRUE(a->FAlarmData);
        EXPECT_EQ(a->FAlarmData->FMS_ISSI, "1234567");
        EXPECT_TRUE(a->FAlarmData->FMS_KENNUNG.isEmpty());
    }
    EXPECT_TRUE(actions[0]->Falarmfromid == any || actions[1]->Falarmfromid == any);

    // another ISSI matches the wildcard row only
    svc.clear_log();
    EXPECT_TRUE(svc.alarm_fms_search_issi("7654321", "4", "0"));
    EXPECT_EQ(svc.lines_equal("alarm_fms_search_issi gefunden:[1]"), 1);
    EXPECT_EQ(current_status(svc, own), "2");
}

// ---------------------------------------------------------------- FMS: alarm rows

TEST(Fms, TextAndStatusAlarmRows) {
    ServiceFixture f("[debug]\nlevel=1\n[iow]\naktiv=1\n");
    TestService& svc = *f.svc;
    const int text_any = fms_row(svc, "TXT", "", 1, "*", "Brand");
    const int text_a = fms_row(svc, "TXT", "", 1, "A", "");
    const int alarm2 = fms_row(svc, "ALM", "", 2, "5");

    struct Case {
        const char* kennung;
        const char* status;
        const char* text;
        const char* richtung;
        std::vector<int> alarmed;
        const char* line; // a line the case must log
    };
    const Case cases[] = {
        {"TXT", "A", "Brand in X", "1", {text_any, text_a}, "regex erfolgreich"},
        {"TXT", "A", "Wasser", "1", {text_a}, "regex nicht erfolgreich"},
        {"TXT", "B", "Wasser", "1", {}, "keine Zuordnung für Status gefunden"},
        {"ALM", "5", "", "0", {alarm2}, "FMS-Alarmierung Fzg->Lst"},
        {"ALM", "6", "", "0", {}, "FMS-Alarmierung Fzg->Lst"},
        {"ALM", "6", "", "1", {}, "FMS-Alarmierung Aktion nicht vorhanden"},
        {"ALM", "5", "", "1", {alarm2}, "FMS-Alarmierung Lst->Fzg"},
    };
    for (const Case& c : cases) {
        svc.clear_log();
        const int records_before = svc.AlarmList.size();
        EXPECT_TRUE(svc.alarm_fms_search_kennung(c.kennung, c.status, c.text, c.richtung));
        std::vector<int> alarmed;
        for (int id : {text_any, text_a, alarm2})
            if (svc.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][%2]").arg(id).arg(c.text)) == 1)
                alarmed.push_back(id);
        const QString name = QStringLiteral("%1/%2/%3/%4").arg(c.kennung, c.status, c.text, c.richtung);
        EXPECT_EQ(alarmed, c.alarmed) << name.toStdString();
        EXPECT_EQ(svc.lines_equal(QString::fromUtf8(c.line)), 1) << name.toStdString();
        EXPECT_EQ(svc.AlarmList.size() - records_before, static_cast<int>(c.alarmed.size()));
        EXPECT_EQ(drain(svc.queues().IOW_Out_Queue).size(), c.alarmed.size());
        EXPECT_EQ(svc.queues().ACTIONLIST_Queue.count(), 0); // alarm rows run no action list
    }
}

TEST(Fms, InvalidExpressionIsLoggedAndTheOtherRowsStillRun) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    fms_row(svc, "RGX", "", 1, "*", "(unclosed");
    const int good = fms_row(svc, "RGX", "", 1, "A", "Einsatz");
    EXPECT_TRUE(svc.alarm_fms_search_kennung("RGX", "A", "Einsatz 1", "1"));
    EXPECT_EQ(svc.lines_with("!!! alarm_fms_search_kennung "), 1);
    EXPECT_EQ(svc.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][Einsatz 1]").arg(good)), 1);
}

TEST(Fms, IssiTextRowWithExpressionRaisesNothing) {
    ServiceFixture f("[debug]\nlevel=1\n");
    TestService& svc = *f.svc;
    fms_row(svc, "", "2223334", 1, "*", "Brand");
    const int plain = fms_row(svc, "X", "2223334", 1, "7", "");
    EXPECT_TRUE(svc.alarm_fms_search_issi("2223334", "7", "0"));
    EXPECT_EQ(svc.lines_equal("regex:[Brand]"), 1);
    EXPECT_EQ(svc.lines_with("alarm_fms_to_api:"), 1);
    EXPECT_EQ(svc.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][]").arg(plain)), 1);
}

// ---------------------------------------------------------------- failures

TEST(ZveiFms, ClosedDatabaseIsLoggedAndTheItemIsRetriedThenDropped) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    TestService& svc = *f.svc;
    svc.DM_service.close();

    svc.alarm_fms_add("31313131", "3", "", "0"); // learning fails, the telegram goes on
    EXPECT_EQ(svc.lines_with("!!! alarm_fms_kennung_check: ["), 1);
    EXPECT_EQ(svc.lines_with("neu anlegen"), 0);
    EXPECT_EQ(svc.queues().FMS_Queue.count(), 1);
    EXPECT_FALSE(svc.alarm_fms_status_set("31313131", "3"));
    EXPECT_EQ(svc.lines_with("!!! alarm_fms_status_set ["), 1);

    svc.alarm_zvei_add("12345", "0", "", asMONITORD);
    for (int i = 0; i < TQueueDispatcher::max_attempts; ++i)
        svc.tick();
    EXPECT_EQ(svc.lines_with("!!! alarm_zvei_search ["), TQueueDispatcher::max_attempts);
    EXPECT_EQ(svc.lines_with("!!! alarm_fms_search_kennung "), TQueueDispatcher::max_attempts);
    EXPECT_EQ(svc.queues().ZVEI_Queue.count(), 0);
    EXPECT_EQ(svc.queues().FMS_Queue.count(), 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
