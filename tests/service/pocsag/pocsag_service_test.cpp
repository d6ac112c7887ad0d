// The POCSAG road inside the service object: decoder data events, intake, double tests, the search
// over a real configuration database, express alarms and the items it queues. The log is
// captured by overriding the service's writelog.
#include "service/host/bvwinservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TestService : public TBVWinService {
public:
    using TBVWinService::TBVWinService;

    void writelog(const QString& text) override {
        QMutexLocker lock(&mutex_);
        lines_ << text;
    }
    QStringList lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    int count(const QString& text) { return int(lines().count(text)); }
    int count_starting(const QString& prefix) {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear_lines() {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

    // The parts of the start that the POCSAG road needs: settings, lists, queues with the
    // dispatcher, and the configuration database.
    void prepare() {
        ini_read_konfig();
        create_lists();
        create_queues();
        // The road stops at the alarm-API queue, which these tests read.
        dispatcher().set_branch<TPOCSAG_API_QueueObject>({});
        create_and_migrate_database();
        open_database();
    }
    // Dispatcher ticks until the POCSAG queue is empty.
    void drain() {
        for (int i = 0; i < 20 && !queues().POCSAG_Queue.isEmpty(); ++i)
            tmr_queueTimer();
        tmr_queue.stop();
    }

private:
    QMutex mutex_;
    QStringList lines_;
};

template <class T> std::vector<std::unique_ptr<T>> take_all(TLockedQueue<T>& q) {
    std::vector<std::unique_ptr<T>> all;
    while (auto item = q.take())
        all.push_back(std::move(item));
    return all;
}

QString poc32_time(int seconds_from_now) {
    return QDateTime::currentDateTime().addSecs(seconds_from_now).toString("dd.MM.yyyy hh:mm:ss");
}

QStringList poc32_line(const QString& ric, const QString& sub, const QString& text, int age = 0) {
    return {poc32_time(-age), "x", "y", ric, "z", sub, text};
}

class PocsagRoad : public ::testing::Test {
protected:
    void start(const QString& konfig) {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("konfig.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(konfig.toUtf8());
        f.close();
        svc = std::make_unique<TestService>(dir.path() + "/");
        svc->prepare();
        ASSERT_TRUE(svc->DM_service.connected()) << svc->lines().join('\n').toStdString();
    }
    int row(const QString& ric, const QString& sub, int mode = 0, const QString& regex = "",
            int sonderfall = 0, int checkinterval = 0) {
        svc->DM_service.exec("INSERT INTO pocsag (BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV, "
                             "CHECKINTERVAL, SONDERFALL) VALUES ('', :RIC, :SUB, :EA, :REGEX, 1, :CI, :SF)",
                             {{"RIC", ric},
                              {"SUB", sub},
                              {"EA", mode},
                              {"REGEX", regex},
                              {"CI", checkinterval},
                              {"SF", sonderfall}});
        return svc->DM_service
            .query("SELECT ID FROM pocsag WHERE RIC=:RIC AND SUB=:SUB", {{"RIC", ric}, {"SUB", sub}})
            .value(0)
            .value("ID")
            .toInt();
    }
    TServiceQueues& q() { return svc->queues(); }

    QTemporaryDir dir;
    std::unique_ptr<TestService> svc;
};

} // namespace

TEST_F(PocsagRoad, Poc32LineAlarmsOnceWithinTheDoubleTimeAndAgainAfterIt) {
    start("[alarm]\ndoppel_timeout=2\n[debug]\nlevel=1\n");
    const int id = row("0012345", "a");

    svc->poc32_dataevent(poc32_line("12345", "a1", "Feuer<ACK> B3%3c"));
    EXPECT_EQ(svc->count("RIC Alarm ok:[0012345|a][Feuer B3<]"), 1) << svc->lines().join('\n').toStdString();
    EXPECT_EQ(svc->count("korrigierte RIC:[0012345]"), 1);
    svc->drain();
    auto api = take_all(q().POCSAG_API_Queue);
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0]->Fricid, id);
    EXPECT_EQ(api[0]->Fric, "0012345");
    EXPECT_EQ(api[0]->Fsub, "a");
    EXPECT_EQ(api[0]->Ftext, "Feuer B3<");
    EXPECT_EQ(api[0]->Frequestapp, asPOC32);
    auto actions = take_all(q().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->Falarmfrom, "POCSAG");
    EXPECT_EQ(actions[0]->Falarmfromid, id);
    ASSERT_TRUE(actions[0]->FAlarmData);
    EXPECT_EQ(actions[0]->FAlarmData->POCSAG_TEXT, "Feuer B3<");
    EXPECT_EQ(actions[0]->FAlarmData->DataSource, dsPOCSAG);

    // the same telegram within the double-alarm time
    svc->poc32_dataevent(poc32_line("12345", "a", "Feuer B3<"));
    EXPECT_EQ(svc->count("RIC Doppelalarm (ignoriert):[0012345|a][Feuer B3<]"), 1);
    EXPECT_TRUE(q().POCSAG_Queue.isEmpty());
    svc->drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());

    // another text to the same address is no double
    svc->poc32_dataevent(poc32_line("12345", "a", "Feuer B4"));
    svc->drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);

    // after the double-alarm time the telegram alarms again
    QTest::qWait(3100);
    svc->poc32_dataevent(poc32_line("12345", "a", "Feuer B3<"));
    svc->drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);
    EXPECT_EQ(svc->count("RIC Alarm ok:[0012345|a][Feuer B3<]"), 2);
}

TEST_F(PocsagRoad, TwinStillQueuedIsCaughtWhenTheSearchTakesIt) {
    start("[alarm]\ndoppel_timeout=20\n");
    row("1234567", "a");
    svc->alarm_pocsag_add("1234567", "a", "Brand", QDateTime::currentDateTime(), asPOC32);
    svc->alarm_pocsag_add("1234567", "a", "Brand", QDateTime::currentDateTime(), asFMS32);
    EXPECT_EQ(svc->count("RIC Alarm ok:[1234567|a][Brand]"), 2);
    EXPECT_EQ(q().POCSAG_Queue.count(), 2);
    svc->drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);
    EXPECT_EQ(take_all(q().ACTIONLIST_Queue).size(), 1u);
    EXPECT_EQ(svc->count("RIC Doppelalarm (ignoriert):[1234567|a][Brand]"), 1);
}

TEST_F(PocsagRoad, DoubleTestWithoutText) {
    start("[alarm]\ndoppel_ignore_text=1\n[debug]\nlevel=1\n");
    row("1234567", "a");
    svc->alarm_pocsag_add("1234567", "a", "Brand 1", QDateTime(), asPOC32);
    svc->drain();
    svc->alarm_pocsag_add("1234567", "a", "Brand 2", QDateTime(), asPOC32);
    EXPECT_EQ(svc->count("RIC Doppelalarm (ignoriert):[1234567|a][Brand 2]"), 1);
    EXPECT_EQ(svc->count("! Doppelalarm-Check ohne Text"), 1);
    svc->alarm_pocsag_add("1234567", "b", "Brand 2", QDateTime(), asPOC32);
    EXPECT_EQ(svc->count("RIC Alarm ok:[1234567|b][Brand 2]"), 1);
}

TEST_F(PocsagRoad, UnknownRicIsLoggedEveryTime) {
    start("");
    row("1234567", "b");
    for (int i = 0; i < 2; ++i) {
        svc->alarm_pocsag_add("1234567", "a", "Brand", QDateTime(), asPOC32);
        svc->drain();
    }
    EXPECT_EQ(svc->count("RIC [1234567|a] nicht im System gefunden"), 2);
    EXPECT_EQ(svc->count_starting("RIC Doppelalarm"), 0);
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_TRUE(q().ACTIONLIST_Queue.isEmpty());
}

TEST_F(PocsagRoad, RowsByExpressionAndSubAddress) {
    start("[iow]\naktiv=1\n");
    const int miss = row("1111111", "*", 0, "^Brand");
    const int broken = row("2222222", "a", 0, "(unclosed");
    const int any = row("2222222", "*", 0, "  ");
    const int hit = row("3333333", "c", 0, "B[0-9]");
    const int inactive = row("3333333", "*");
    svc->DM_service.exec("UPDATE pocsag SET AKTIV=0 WHERE ID=:ID", {{"ID", inactive}});
    row("4444444", "a", 0, "", 0, 3600); // a supervised test address

    struct Case {
        QString ric, sub, text;
        std::vector<int> api_rows;    // rows whose alarm-API item is queued
        std::vector<int> action_rows; // rows whose output and action-list items are queued
        QString line;                 // a line the search writes
    };
    const Case cases[] = {
        {"1111111", "d", "Übung", {}, {miss}, "regex nicht erfolgreich"},
        {"2222222",
         "a",
         "Brand",
         {any},
         {broken, any},
         "!!! alarm_pocsag_search regular expression [(unclosed]"},
        {"3333333", "c", "Brand B3", {hit}, {hit}, "regex erfolgreich"},
        {"4444444", "a", "Probealarm", {}, {}, "kein Alarm, nur Update"},
    };
    for (const Case& c : cases) {
        svc->clear_lines();
        svc->alarm_pocsag_add(c.ric, c.sub, c.text, QDateTime(), asMONITORD);
        svc->drain();
        const QString name = c.ric + "|" + c.sub;
        std::vector<int> api_rows, action_rows, out_rows;
        for (auto& i : take_all(q().POCSAG_API_Queue))
            api_rows.push_back(i->Fricid);
        for (auto& i : take_all(q().ACTIONLIST_Queue))
            action_rows.push_back(i->Falarmfromid);
        for (auto& i : take_all(q().IOW_Out_Queue))
            out_rows.push_back(i->Falarmfromid);
        std::sort(action_rows.begin(), action_rows.end());
        std::sort(out_rows.begin(), out_rows.end());
        EXPECT_EQ(api_rows, c.api_rows) << name.toStdString();
        EXPECT_EQ(action_rows, c.action_rows) << name.toStdString();
        EXPECT_EQ(out_rows, c.action_rows) << name.toStdString();
        bool found = false;
        for (const QString& l : svc->lines())
            found = found || l.startsWith(c.line);
        EXPECT_TRUE(found) << name.toStdString() << "\n" << svc->lines().join('\n').toStdString();
    }
    // a row whose expression missed records no alarm: the same telegram is searched again
    svc->clear_lines();
    svc->alarm_pocsag_add("1111111", "d", "Übung", QDateTime(), asMONITORD);
    EXPECT_EQ(svc->count("RIC Alarm ok:[1111111|d][Übung]"), 1);
}

TEST_F(PocsagRoad, ExpressAlarmReleasesGroupsWithinTtlOnly) {
    start("[expressalarm]\nttl=2\n");
    const int g1 = row("5000001", "a", 1);
    const int g2 = row("5000002", "a", 1);
    row("5000003", "a", 2, "Brand");

    svc->alarm_pocsag_add("5000001", "a", "Gruppe", QDateTime(), asPOC32);
    svc->alarm_pocsag_add("5000002", "a", "Gruppe", QDateTime(), asPOC32);
    svc->alarm_pocsag_add("5000001", "a", "Gruppe wieder", QDateTime(), asPOC32);
    svc->drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(svc->ExpressAlarmList.count(), 2);
    EXPECT_EQ(svc->count("EA RIC-Gruppe [5000001|a]"), 2);

    // a text that misses the text row's expression hands nothing over
    svc->alarm_pocsag_add("5000003", "a", "Probe", QDateTime(), asPOC32);
    svc->drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(svc->ExpressAlarmList.count(), 2);

    svc->alarm_pocsag_add("5000003", "a", "Brand Wohnhaus", QDateTime(), asPOC32);
    svc->drain();
    auto api = take_all(q().POCSAG_API_Queue);
    ASSERT_EQ(api.size(), 2u);
    std::vector<int> ids{api[0]->Fricid, api[1]->Fricid};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{g1, g2}));
    for (const auto& i : api) {
        EXPECT_EQ(i->Ftext, "Brand Wohnhaus");
        EXPECT_EQ(i->Frequestapp, asUnknown);
    }
    EXPECT_EQ(svc->count("Übergabe erfolgreich"), 1);
    EXPECT_EQ(svc->ExpressAlarmList.count(), 0);

    // groups older than the time-to-live are not alarmed
    svc->alarm_pocsag_add("5000001", "a", "Gruppe 2", QDateTime(), asPOC32);
    svc->drain();
    QTest::qWait(3100);
    svc->alarm_pocsag_add("5000003", "a", "Brand Scheune", QDateTime(), asPOC32);
    svc->drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(svc->count("! Fehler, keine Gruppen zu alarmieren"), 1);
}

TEST_F(PocsagRoad, CoordinatesOfARowWithExtraction) {
    start("");
    row("6000001", "a", 0, "", 1);
    svc->alarm_pocsag_add("6000001", "a", "Brand #K01;N50.5E8.25;", QDateTime(), asPOC32);
    svc->alarm_pocsag_add("6000001", "a", "Brand ohne Ort", QDateTime(), asPOC32);
    svc->drain();
    auto actions = take_all(q().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->FAlarmData->Latitude, "50.5");
    EXPECT_EQ(actions[0]->FAlarmData->Longitude, "8.25");
    EXPECT_TRUE(actions[1]->FAlarmData->Latitude.isEmpty());
    EXPECT_TRUE(actions[1]->FAlarmData->Longitude.isEmpty());
    EXPECT_EQ(svc->count("!! Keine Koordinaten gefunden in [Brand ohne Ort]"), 1);
    ASSERT_EQ(svc->PocsagKoordinatenList.size(), 1);
    EXPECT_EQ(svc->PocsagKoordinatenList[0].KoordinatenRIC, "6000001");
    EXPECT_EQ(svc->PocsagKoordinatenList[0].KoordinatenLAT, "50.5");
}

TEST_F(PocsagRoad, Poc32TimeIsCheckedAgainstTheTtl) {
    start(""); // [poc32] ttl 30
    struct Case {
        const char* name;
        QString time;
        bool queued;
        QString dropped_prefix; // the one line a dropped telegram leaves
    };
    const Case cases[] = {
        {"40 s old", poc32_time(-40), false, "!! poc32: "},
        {"20 s old", poc32_time(-20), true, ""},
        {"20 s ahead", poc32_time(20), true, ""},
        {"wrong shape", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), false, "!! poc32: "},
        {"no date", "32.13.2024 25:61:00", false, "!!! Error poc32_dataevent: ["},
    };
    int n = 0;
    for (const Case& c : cases) {
        svc->clear_lines();
        const QString text = QStringLiteral("Text %1").arg(++n);
        svc->poc32_dataevent({c.time, "", "", "1234567", "", "a", text});
        const auto items = take_all(q().POCSAG_Queue);
        EXPECT_EQ(items.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            EXPECT_EQ(items[0]->Ftext, text) << c.name;
            EXPECT_EQ(svc->count_starting("!!"), 0) << c.name;
        } else {
            EXPECT_EQ(svc->count_starting("!!"), 1) << c.name << svc->lines().join('\n').toStdString();
            EXPECT_EQ(svc->count_starting(c.dropped_prefix), 1) << c.name;
        }
    }
}

TEST_F(PocsagRoad, DecoderLinesReachThePocsagIntake) {
    start("");
    // FMS32 counts the function from 1
    svc->fms32_dataevent(POC, {"12345", "3", "Brand", "", "", "", "", "", "", "", "", "", "", "", ""});
    // monitord sends the text in hexadecimal; the decoder's "unklare Ausloesung" is removed
    const QString hex = QString::fromLatin1(QByteArray("Alarm unklare Ausloesung Wache").toHex().toUpper());
    svc->monitord_dataevent({"320", "1714557600", "0", "7654321", "b", hex, "", "", ""});
    // a monitord line whose time is no number is logged
    svc->monitord_dataevent({"320", "abc", "0", "7654321", "b", hex, "", "", ""});
    auto items = take_all(q().POCSAG_Queue);
    ASSERT_EQ(items.size(), 2u) << svc->lines().join('\n').toStdString();
    EXPECT_EQ(items[0]->Fric, "0012345");
    EXPECT_EQ(items[0]->Fsub, "2");
    EXPECT_EQ(items[0]->Ftext, "Brand");
    EXPECT_EQ(items[0]->Frequestapp, asFMS32);
    EXPECT_EQ(items[1]->Fric, "7654321");
    EXPECT_EQ(items[1]->Fsub, "b");
    EXPECT_EQ(items[1]->Ftext, "Alarm  Wache");
    EXPECT_EQ(items[1]->Frequestapp, asMONITORD);
    EXPECT_EQ(svc->count_starting("!!! Error monitord_dataevent: ["), 1);
    EXPECT_EQ(svc->count("fms32:POC (korrigiert):12345|2|Brand"), 1);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
