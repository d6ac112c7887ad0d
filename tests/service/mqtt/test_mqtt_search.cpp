// MQTT intake and matching against a real configuration database: every value kind and
// comparison of table `mqtt` with integer, non-integer, signed, empty and letter-case payloads,
// the items of the matching rows, the data event's lines, and a search that fails.
#include "service/core/weblog/weblog.h"
#include "service/intake/mqtt/mqtt_compare.h"
#include "service/intake/mqtt/mqtt_intake.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the search tests: each test gets its own FakePipelineContext, which holds the
// configuration database, the queues and the log, plus an intake built on that context. Results
// are read back with take_all after each call.
class MqttSearch : public ::testing::Test {
protected:
    // Inserts one row named 'Zeile' into table mqtt and leaves the ID to the database. Rows are
    // therefore numbered 1, 2, 3 in insertion order, which is why a later test expects ids {1, 2,
    // 6}. The defaults of topic haus/melder and AKTIV 1 cover most rows.
    void row(int typ, int comparetyp, const QString& value,
             const QString& topic = QStringLiteral("haus/melder"), int aktiv = 1) {
        ctx.sql(QStringLiteral("INSERT INTO mqtt (BEZEICHNUNG, TOPIC, TYP, COMPARETYP, COMPAREVALUE, AKTIV) "
                               "VALUES ('Zeile', :T, :Y, :C, :V, :A)"),
                {{"T", topic}, {"Y", typ}, {"C", comparetyp}, {"V", value}, {"A", aktiv}});
    }

    FakePipelineContext ctx;
    // Declared after ctx, so the intake is constructed once the context exists and is destroyed
    // before it.
    TMqttIntake intake{ctx};
};

// Only an optional sign followed by decimal digits, within the 32-bit int range, counts as a
// number. Everything else gives 0: surrounding blanks, hex or $ prefixes, a decimal point,
// trailing letters, 2147483648 (one past the maximum) and a non-ASCII digit. "007" and "+12" still
// parse.
TEST(MqttInteger, OnlyPlainDecimalTextIsANumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"+12", 12},
                 {"-7", -7},
                 {"0", 0},
                 {"007", 7},
                 {"", 0},
                 {"-", 0},
                 {"abc", 0},
                 {"12abc", 0},
                 {" 12", 0},
                 {"12 ", 0},
                 {"0x10", 0},
                 {"$10", 0},
                 {"1.5", 0},
                 {"2147483647", 2147483647},
                 {"2147483648", 0},
                 {"-2147483648", -2147483648LL},
                 {"٣", 0}};
    // The text is streamed on failure so that the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(mqtt_integer(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Each case empties table mqtt, inserts one row for haus/melder, searches once and counts what was
// queued. From the cases, the payload is compared against the row's value: TYP 1 compares strings
// and TYP 2 compares integers. COMPARETYP 1 to 6 act as =, !=, >, >=, <, <=; for example, value 10
// with payload 12 matches ">". Only = and != apply to strings, and codes 0 and 7 or kinds 0 and 3
// never match.
TEST_F(MqttSearch, EveryKindAndComparison) {
    const struct {
        int typ;
        int comparetyp;
        const char* value;
        const char* payload;
        bool matches;
    } cases[] = {
        // strings: case-sensitive "=" and "!=", every other comparison never matches
        {1, 1, "ON", "ON", true},
        {1, 1, "on", "ON", false},
        {1, 1, "ON", "ON ", false},
        {1, 1, "", "", true},
        {1, 2, "on", "ON", true},
        {1, 2, "ON", "ON", false},
        {1, 2, "", "", false},
        {1, 3, "A", "B", false},
        {1, 4, "A", "A", false},
        {1, 5, "B", "A", false},
        {1, 6, "A", "A", false},
        {1, 0, "A", "A", false},
        {1, 7, "A", "A", false},
        // integers: a text that is no integer counts as 0
        {2, 1, "12", "12", true},
        {2, 1, "12", "+12", true},
        {2, 1, "12", "012", true},
        {2, 1, "12", "13", false},
        {2, 1, "-5", "-5", true},
        {2, 1, "0", "", true},
        {2, 1, "0", "abc", true},
        {2, 1, "0", "0x10", true},
        {2, 1, "0", " 12", true},
        {2, 1, "abc", "0", true},
        {2, 2, "10", "12", true},
        {2, 2, "10", "10", false},
        {2, 3, "10", "12", true},
        {2, 3, "10", "10", false},
        {2, 3, "-3", "-2", true},
        {2, 3, "abc", "1", true},
        {2, 4, "10", "10", true},
        {2, 4, "10", "9", false},
        {2, 5, "10", "abc", true},
        {2, 5, "10", "-20", true},
        {2, 5, "10", "10", false},
        {2, 6, "10", "10", true},
        {2, 6, "10", "11", false},
        {2, 0, "1", "1", false},
        {2, 7, "1", "1", false},
        // other kinds never match
        {0, 1, "A", "A", false},
        {3, 1, "A", "A", false},
    };
    for (const auto& c : cases) {
        ctx.sql(QStringLiteral("DELETE FROM mqtt"));
        row(c.typ, c.comparetyp, QString::fromUtf8(c.value));
        // alarm_mqtt_search returns true in every case here, including the failing search below,
        // so the outcome is judged by the queues and not by the result.
        EXPECT_TRUE(intake.alarm_mqtt_search(
            {.Ftopic = QStringLiteral("haus/melder"), .Ftext = QString::fromUtf8(c.payload)}));
        const auto api = take_all(ctx.queues().MQTT_API_Queue);
        const auto actions = take_all(ctx.queues().ACTIONLIST_Queue);
        const auto where = testing::Message() << "TYP " << c.typ << " COMPARETYP " << c.comparetyp
                                              << " value [" << c.value << "] payload [" << c.payload << "]";
        EXPECT_EQ(api.size(), c.matches ? 1u : 0u) << where;
        // A match queues one API item and one action-list item together, so the two counts stay
        // equal.
        EXPECT_EQ(actions.size(), api.size()) << where;
    }
}

// Any non-zero AKTIV is active, as everywhere else in the service.
TEST_F(MqttSearch, AnyNonZeroActiveFlagCounts) {
    // Four rows with flags 1, 2, -1 and 0; the three non-zero ones match, and the inactive one is
    // skipped.
    for (const int aktiv : {1, 2, -1, 0})
        row(1, 1, QStringLiteral("ON"), QStringLiteral("haus/melder"), aktiv);
    EXPECT_TRUE(
        intake.alarm_mqtt_search({.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("ON")}));
    EXPECT_EQ(take_all(ctx.queues().MQTT_API_Queue).size(), 3u);
}

// Level 3 logs a search line, then a name line and a check line for each row in row order.
// Matching rows add a Compare line: the integer row (12 > 10) and the "!=" string row. The string
// row with comparison 4 gets neither a Compare line nor an item.
TEST_F(MqttSearch, LinesOfTheComparisons) {
    ctx.set_debug_level(3);
    row(2, 3, QStringLiteral("10"));
    row(1, 2, QStringLiteral("AUS"));
    row(1, 4, QStringLiteral("AUS"));
    intake.alarm_mqtt_search({.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("12")});
    // The integer check line shows value=>payload, while the string check line shows only the
    // row's value.
    const QStringList expected = {
        "alarm_mqtt_search [haus/melder][12]",
        "alarm_mqtt_search:[Zeile]",
        "=> prüfe Daten Integer:[10]=>[12]",
        "alarm_mqtt_search Integer Compare:[>]",
        "alarm_mqtt_search:[Zeile]",
        "=> prüfe Daten String:[AUS]",
        "alarm_mqtt_search String Compare:[!=]",
        "alarm_mqtt_search:[Zeile]",
        "=> prüfe Daten String:[AUS]",
    };
    EXPECT_EQ(ctx.log(), expected);
    EXPECT_EQ(take_all(ctx.queues().MQTT_API_Queue).size(), 2u);

    // At level 0 only the comparison lines remain.
    ctx.clear_log();
    // The check lines are independent of the debug level; the search, name and Compare lines are
    // not.
    ctx.set_debug_level(0);
    intake.alarm_mqtt_search({.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("12")});
    EXPECT_EQ(ctx.log(), (QStringList{"=> prüfe Daten Integer:[10]=>[12]", "=> prüfe Daten String:[AUS]",
                                      "=> prüfe Daten String:[AUS]"}));
}

// Of six rows, only rows 1, 2 and 6 match. The topic lookup ignores letter case (row 6), but the
// payload comparison does not. "Feuer" parses as 0, which satisfies row 2's ">= 0".
TEST_F(MqttSearch, EachMatchingActiveRowOfTheTopicQueuesItsItems) {
    row(1, 1, QStringLiteral("Feuer"));                                   // 1: matches
    row(2, 4, QStringLiteral("0"));                                       // 2: "Feuer" counts as 0
    row(1, 1, QStringLiteral("Feuer"), QStringLiteral("haus/melder"), 0); // 3: inactive
    row(1, 1, QStringLiteral("Feuer"), QStringLiteral("haus/andere"));    // 4: other topic
    row(1, 2, QStringLiteral("Feuer"));                                   // 5: differs: no
    row(1, 1, QStringLiteral("Feuer"), QStringLiteral("HAUS/Melder"));    // 6: the column ignores case
    EXPECT_TRUE(intake.alarm_mqtt_search(
        {.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("Feuer")}));

    const auto api = take_all(ctx.queues().MQTT_API_Queue);
    ASSERT_EQ(api.size(), 3u);
    const int ids[] = {1, 2, 6};
    // Items come out in row-id order, and each one carries that row's id with the message's topic
    // and text.
    for (size_t i = 0; i < api.size(); ++i) {
        EXPECT_EQ(api[i]->Fmqttid, ids[i]);
        EXPECT_EQ(api[i]->Ftopic, "haus/melder");
        EXPECT_EQ(api[i]->Ftext, "Feuer");
    }
    const auto actions = take_all(ctx.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 3u);
    // Each action item is marked as coming from MQTT, carries the row id and the payload, and has
    // no FAlarmData.
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->Falarmfrom, "MQTT");
        EXPECT_EQ(actions[i]->Falarmfromid, ids[i]);
        EXPECT_EQ(actions[i]->Ftext, "Feuer");
        EXPECT_FALSE(actions[i]->FAlarmData);
    }

    // A topic without rows raises nothing.
    EXPECT_TRUE(
        intake.alarm_mqtt_search({.Ftopic = QStringLiteral("keller"), .Ftext = QStringLiteral("Feuer")}));
    // Filters in the table are not used as patterns here: "keller" finds no rows.
    EXPECT_TRUE(take_all(ctx.queues().MQTT_API_Queue).empty());
}

// A search that fails is logged and its item is done: the next message is matched.
TEST_F(MqttSearch, AFailingSearchIsLoggedAndEndsItsItem) {
    row(1, 1, QStringLiteral("Feuer"));
    // Renaming the table makes the search's query fail without removing the data, so renaming it
    // back restores the same row.
    ctx.sql(QStringLiteral("ALTER TABLE mqtt RENAME TO mqtt_weg"));
    EXPECT_TRUE(intake.alarm_mqtt_search(
        {.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("Feuer")}));
    // The failure produces exactly one "!!!" line and no item.
    EXPECT_EQ(ctx.lines_with("!!! alarm_mqtt_search ["), 1) << ctx.log().join('\n').toStdString();
    EXPECT_TRUE(take_all(ctx.queues().MQTT_API_Queue).empty());

    ctx.sql(QStringLiteral("ALTER TABLE mqtt_weg RENAME TO mqtt"));
    EXPECT_TRUE(intake.alarm_mqtt_search(
        {.Ftopic = QStringLiteral("haus/melder"), .Ftext = QStringLiteral("Feuer")}));
    // After the table returns, the same message matches again, and the error line count stays at
    // 1.
    EXPECT_EQ(take_all(ctx.queues().MQTT_API_Queue).size(), 1u);
    EXPECT_EQ(ctx.lines_with("!!! alarm_mqtt_search ["), 1);
}

// Each data event writes one log line and one web log entry "[topic] -> [text]" with MQTT as both
// sources and no error flag, then queues the message. A null payload is logged, shown and queued
// as empty text.
TEST_F(MqttSearch, DataEventLogsAndQueuesTheMessage) {
    intake.mqtt_dataevent(QStringLiteral("haus/melder"), QStringLiteral("Brand Straße"));
    intake.mqtt_dataevent(QStringLiteral("haus/leer"), QString());
    EXPECT_EQ(ctx.log(), (QStringList{"MQTT data: [haus/melder][Brand Straße]", "MQTT data: [haus/leer][]"}));
    const QList<TWebLogData> page = ctx.web_log().WebLogList().snapshot();
    ASSERT_EQ(page.size(), 2);
    QStringList texts;
    // Texts are checked with contains, so the page's order is not relied on.
    for (const TWebLogData& e : page) {
        texts << e.Text;
        EXPECT_EQ(e.DataSource, dsMQTT);
        EXPECT_EQ(e.ApplicationSource, asMQTT);
        EXPECT_FALSE(e.Error);
    }
    EXPECT_TRUE(texts.contains("[haus/melder] -> [Brand Straße]")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("[haus/leer] -> []"));
    const auto queued = take_all(ctx.queues().MQTT_Queue);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->Ftopic, "haus/melder");
    EXPECT_EQ(queued[0]->Ftext, "Brand Straße");
    EXPECT_EQ(queued[1]->Ftext, "");

    // After the stop has begun nothing is queued.
    ctx.set_pipeline_open(false);
    intake.alarm_mqtt_add(QStringLiteral("haus/melder"), QStringLiteral("x"));
    EXPECT_TRUE(take_all(ctx.queues().MQTT_Queue).empty());
}

} // namespace
