// The pieces of a POCSAG request, the key clean-up on a real database file and the SMS fallback.
#include "common/schema/service_migration.h"
#include "common/schema/sql_data.h"
#include "service/forwarding/apikey_cleanup.h"
#include "service/forwarding/pocsag/pocsag_koordinaten_check.h"
#include "service/forwarding/pocsag/pocsag_request_parts.h"
#include "service/forwarding/sms_fallback.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Placeholders match in any case and every occurrence is replaced; the received text goes in last.
TEST(FillPocsagMessage, PlaceholdersInAnyCaseEveryTime) {
    struct Case {
        const char* nachricht;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[ric]/[Sub]: [TEXT]", "Brand", "0123456/a: Brand"},
        {"[RIC] [ric]", "x", "0123456 0123456"},
        {"ohne Platzhalter", "x", "ohne Platzhalter"},
        // The received text is put in last and never scanned for placeholders.
        {"[TEXT]", "[RIC] bleibt", "[RIC] bleibt"},
        {"", "x", ""},
    };
    // Each case fills RIC "0123456" and sub-address "a".
    for (const Case& c : cases)
        EXPECT_EQ(
            fill_pocsag_message(QString::fromUtf8(c.nachricht), "0123456", "a", QString::fromUtf8(c.text)),
            QString::fromUtf8(c.expected))
            << c.nachricht;
    // Text put in for [RIC] is scanned by [SUB].
    EXPECT_EQ(fill_pocsag_message("[RIC]", "[SUB]", "b", "t"), "b");
}

// Row delay against station delay: with a station delay of 10, row 5 gives 0 with the "ignoriere"
// line and row 10 stays 10. Row 0 and negative rows give 0 without a line, and with station 0 row
// 7 stays 7.
TEST(RequestDelay, RowDelayAgainstStationDelay) {
    struct Case {
        int row;
        int station;
        int expected;
        const char* line; // empty: no line
    };
    const Case cases[] = {
        {5, 10, 0, "ignoriere, da Standardverzögerung größer als Vorgabe:10"},
        {10, 10, 10, "Alarm Verzögerung:10"},
        {0, 10, 0, ""},
        {-3, 0, 0, ""},
        {7, 0, 7, "Alarm Verzögerung:7"},
    };
    for (const Case& c : cases) {
        QStringList lines;
        EXPECT_EQ(request_delay(c.row, c.station, [&](const QString& l) { lines << l; }), c.expected)
            << c.row;
        // An empty expected line means the callback must never have been called.
        if (*c.line)
            EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.line)});
        else
            EXPECT_TRUE(lines.isEmpty());
    }
}

TEST(Zeilenzuweisung, LinesByThreeBlanks) {
    struct Case {
        const char* trenner;
        int strasse;
        int ort;
        const char* text;
        const char* expected_strasse;
        const char* expected_ort;
    };
    const Case cases[] = {
        {"drei Leerzeichen", 1, 2, "B3 Brand   Hauptstr 1   Musterstadt", "Hauptstr 1", "Musterstadt"},
        {"drei Leerzeichen", 1, 3, "B3 Brand   Hauptstr 1   Musterstadt", "Hauptstr 1", ""},
        {"drei Leerzeichen", 0, 0, "B3 Brand   Hauptstr 1   Musterstadt", "", ""},
        // Empty lines count: six blanks end two lines.
        {"drei Leerzeichen", 2, 1, "a      b", "b", ""},
        {"Semikolon", 1, 2, "B3 Brand   Hauptstr 1   Musterstadt", "", ""},
    };
    for (const Case& c : cases) {
        QString ort;
        QString strasse;
        const TZeilenzuweisung settings{QString::fromUtf8(c.trenner), c.strasse, c.ort, 0};
        // The check reports success in every case, even when nothing was found.
        EXPECT_TRUE(check_POCSAG_Zeilenzuweisung(ort, strasse, QString::fromUtf8(c.text), settings, {}));
        EXPECT_EQ(strasse, QString::fromUtf8(c.expected_strasse)) << c.text << " " << c.strasse;
        EXPECT_EQ(ort, QString::fromUtf8(c.expected_ort)) << c.text << " " << c.ort;
    }
}

// The three fields the coordinate check reads from each entry.
struct Koordinaten {
    QString KoordinatenLAT;
    QString KoordinatenLONG;
    QDateTime AlarmZeit;
};

// An entry counts only if its alarm time is at most 30 seconds old: 31 seconds fails and logs the
// expired line. Among the valid entries the first in list order wins, not the newest.
TEST(PocsagKoordinaten, ThirtySecondsAndFirstEntryWins) {
    const QDateTime now = QDateTime::currentDateTime();
    QString lat;
    QString lon;
    std::vector<Koordinaten> old{{"1", "2", now.addSecs(-31)}};
    QStringList lines;
    EXPECT_FALSE(check_pocsag_koordinaten(
        old, now, 4, [&](const QString& l) { lines << l; }, lat, lon));
    EXPECT_EQ(lines.filter("check_POCSAG_Koordinaten Zeit abgelaufen").size(), 1);

    // Entries held by pointer, as the service's list keeps them.
    std::vector<std::unique_ptr<Koordinaten>> list;
    // 31 seconds old, so it is skipped; the entry 30 seconds old is the first valid one.
    list.push_back(std::make_unique<Koordinaten>(Koordinaten{"9", "9", now.addSecs(-31)}));
    list.push_back(std::make_unique<Koordinaten>(Koordinaten{"50.1", "8.6", now.addSecs(-30)}));
    list.push_back(std::make_unique<Koordinaten>(Koordinaten{"51.0", "7.0", now}));
    EXPECT_TRUE(check_pocsag_koordinaten(list, now, 0, {}, lat, lon));
    EXPECT_EQ(lat, "50.1");
    EXPECT_EQ(lon, "8.6");
}

// A fresh database file in a temporary directory, migrated with no optional groups; the pager and
// battery tables are then added from their own migration scripts.
class ApiKeyCleanup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("bvwins.mdb");
        run_service_migration(file, {}, [](const QString&) {});
        db.open(file, {});
        // The pager and battery links belong to optional groups: made by their own scripts.
        QMutexLocker lock(&db.db_lock());
        // Each script can hold several statements separated by "[EXEC]"; they run one by one and
        // blank pieces are skipped. The lock is held for the whole loop.
        for (const char* table : {"api_melder", "api_battery"})
            for (const QString& statement : service_script_set().step(table, 1).script.split("[EXEC]"))
                if (!statement.trimmed().isEmpty())
                    db.exec(statement);
    }
    // One row per link table, plus the key's own row in api_keys; calling it for two keys shows
    // whether the clean-up stays within one key.
    void fill(const QString& key) {
        QMutexLocker lock(&db.db_lock());
        db.exec("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT) VALUES (:K, 'G1', 1, 'n')",
                {{"K", key}});
        db.exec(
            "INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT) VALUES (:K, 'G1', 1, 'n')",
            {{"K", key}});
        db.exec("INSERT INTO api_httptrigger (APIKEY, GRUPPENKUERZEL, HTTPTRIGGERID, NACHRICHT) VALUES (:K, "
                "'G1', 1, 'n')",
                {{"K", key}});
        for (const char* table : {"api_melder", "api_battery", "api_mqtt"})
            db.exec(QStringLiteral("INSERT INTO %1 (APIKEY, GRUPPENKUERZEL) VALUES (:K, 'G1')").arg(table),
                    {{"K", key}});
        db.exec("INSERT INTO api_kuerzel (APIKEY, GRUPPENKUERZEL) VALUES (:K, 'G1')", {{"K", key}});
        db.exec("INSERT INTO api_keys (APIKEY, KDNR) VALUES (:K, '')", {{"K", key}});
    }
    // Reads the count back through the column alias N of the first result row.
    int rows(const QString& table, const QString& key) {
        return db
            .query(QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE APIKEY=:K").arg(table), {{"K", key}})
            .value(0)
            .value("N")
            .toInt();
    }
    QTemporaryDir dir;
    QString file;
    TDM_service db;
};

TEST_F(ApiKeyCleanup, LinksOfTheKeyGoTheKeyStays) {
    const QString key = "ABCD123456-gone";
    const QString other = "WXYZ654321-stays";
    fill(key);
    fill(other);
    QStringList lines;
    // All link rows of the key go, the key row itself stays, and the other key's rows are
    // untouched.
    delete_db_all_apikey(db, key, [&](const QString& l) { lines << l; });

    const std::array linked{"api_zvei",    "api_pocsag", "api_kuerzel",    "api_melder",
                            "api_battery", "api_mqtt",   "api_httptrigger"};
    for (const char* table : linked)
        EXPECT_EQ(rows(table, key), 0) << table;
    EXPECT_EQ(rows("api_keys", key), 1);
    for (const char* table : linked)
        EXPECT_EQ(rows(table, other), 1) << table;
    EXPECT_EQ(rows("api_keys", other), 1);

    // 15 count lines: the ten source-link tables, api_kuerzel and the four device links.
    EXPECT_EQ(lines.filter(QRegularExpression("^Anzahl: \\[")).size(), 15);
    EXPECT_EQ(lines.first(), "lösche ZVEI");
    // The log names the key only by its customer number, 123456.
    EXPECT_EQ(lines.at(1), "delete_db_zvei_apikey:[123456]");
    EXPECT_EQ(lines.at(2), "Anzahl: [1]");
    // The ten source-link tables and api_kuerzel ("lösche KEYS") first, then the four device links,
    // each with its count.
    const QStringList tail = lines.mid(lines.indexOf("lösche KEYS"));
    EXPECT_EQ(tail, QStringList({"lösche KEYS", "delete_db_apikey:[123456]", "Anzahl: [1]", "lösche MELDER",
                                 "delete_db_melder_apikey:[123456]", "Anzahl: [1]", "lösche BATTERY",
                                 "delete_db_battery_apikey:[123456]", "Anzahl: [1]", "lösche HTTPTRIGGER",
                                 "delete_db_httptrigger_apikey:[123456]", "Anzahl: [1]", "lösche MQTT",
                                 "delete_db_mqtt_apikey:[123456]", "Anzahl: [1]"}));
    // No line may contain the whole key.
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(key)) << l.toStdString();
}

// A missing table counts as 0 deleted and logs no "!!!" line. On a closed database each routine
// still runs and logs -1.
TEST_F(ApiKeyCleanup, MissingTableCountsNoneFailureCountsMinusOne) {
    const QString key = "ABCD123456-gone";
    fill(key);
    {
        QMutexLocker lock(&db.db_lock());
        // The lock scope ends before the clean-up runs.
        db.exec("DROP TABLE IF EXISTS api_telnet"); // an optional group this station never created
    }
    QStringList lines;
    delete_db_all_apikey(db, key, [&](const QString& l) { lines << l; });
    const int telnet = lines.indexOf("lösche TELNET");
    ASSERT_GE(telnet, 0);
    EXPECT_EQ(lines.at(telnet + 2), "Anzahl: [0]");
    EXPECT_TRUE(lines.filter("!!!").isEmpty());

    // Every routine fails on a closed database; each still runs and reports -1.
    db.close();
    lines.clear();
    delete_db_all_apikey(db, key, [&](const QString& l) { lines << l; });
    EXPECT_EQ(lines.filter("Anzahl: [-1]").size(), 15);
    // Only the routine whose name matches this prefix is counted; the other routines write their
    // own names.
    EXPECT_EQ(lines.filter("!!! delete_db_apikey [").size(), 1);
}

// The modem callback reports whether it took the text. With aktiv=0 nothing is sent. The failure
// line names the alarm, and the later flag decides whether it says the alarm is given up or still
// being retried.
TEST(SmsFallback, GoesToTheModemOnlyWhenItIsSwitchedOn) {
    const QString alarm = "Quelle:[POCSAG [1234567][A]] Gruppe:[GRP1] APIKey:[****123456****]";
    struct Case {
        const char* konfig;
        bool taken; // what the modem answers
        bool sent;
        QString last;       // the line after "sende SMS [...]"
        bool later = false; // later attempts follow
    };
    const Case cases[] = {
        {"[gsm]\ndnr=+491701234567\naktiv=1\n", true, true, "sende SMS fertig"},
        // No modem: nothing reached anyone, and the log says which alarm.
        {"[gsm]\ndnr=+491701234567\naktiv=0\n", true, false,
         "!!! kein GSM-Modem aktiv: Alarm nicht zugestellt " + alarm},
        {"[gsm]\ndnr=+491701234567\naktiv=1\n", false, true,
         "!!! SMS nicht angenommen: Alarm nicht zugestellt " + alarm},
        // Later attempts follow: the alarm is not delivered yet, and not given up.
        {"[gsm]\ndnr=+491701234567\naktiv=0\n", true, false,
         "!!! kein GSM-Modem aktiv: Alarm noch nicht zugestellt, wird weiter versucht " + alarm, true},
        {"[gsm]\ndnr=+491701234567\naktiv=1\n", false, true,
         "!!! SMS nicht angenommen: Alarm noch nicht zugestellt, wird weiter versucht " + alarm, true},
    };
    for (const Case& c : cases) {
        FakePipelineContext ctx(QString::fromUtf8(c.konfig));
        QStringList sent;
        TSmsFallback fallback(ctx, [&](const QString& number, const QString& text) {
            sent << number + "|" + text;
            return c.taken;
        });
        fallback.workSendSMS("GRP1 textAlarm Brand", alarm, c.later);
        EXPECT_EQ(sent, c.sent ? QStringList{"+491701234567|GRP1 textAlarm Brand"} : QStringList{})
            << c.konfig;
        // The "sende SMS" line is written in every case, before the modem is even consulted, and
        // is always followed by exactly one result line.
        EXPECT_EQ(ctx.log(), (QStringList{"sende SMS [+491701234567][GRP1 textAlarm Brand]", c.last}))
            << c.konfig;
    }
}

// A Qt application object is created before any test runs, so it exists for every database and
// test in the run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
