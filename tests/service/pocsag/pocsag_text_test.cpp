// Clean-up of POCSAG texts, RIC filling and the express-alarm memory.
#include "common/text/hex_text.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/pocsag/express_alarm.h"
#include "service/intake/pocsag/pocsag_text.h"

#include <gtest/gtest.h>

namespace {

// Clears all seven flags, so each case turns on only what it tests. The default-constructed flags
// delete every marker, including "[CR][LF]", and replace "%3c" and "%3e".
TPocsagCleanFlags none() {
    TPocsagCleanFlags f;
    f.null_delete = f.ack_delete = f.eot_delete = f.crlf_delete = false;
    f.crlf_replace = f.proz3c_replace = f.proz3e_replace = false;
    return f;
}

} // namespace

TEST(PocsagCleanText, FlagsTable) {
    const TPocsagCleanFlags defaults;
    TPocsagCleanFlags replace_crlf = none();
    replace_crlf.crlf_replace = true;
    TPocsagCleanFlags both_crlf = none();
    both_crlf.crlf_delete = true;
    both_crlf.crlf_replace = true;
    TPocsagCleanFlags only_null = none();
    only_null.null_delete = true;
    TPocsagCleanFlags only_3e = none();
    only_3e.proz3e_replace = true;

    struct Case {
        const char* name;
        TPocsagCleanFlags flags;
        QString in;
        QString out;
    };
    // The markers are case-sensitive, so "<ack>", "[eot]" and upper-case "%3C" stay. When the CR
    // LF delete and replace flags are both set, deletion wins.
    const Case cases[] = {
        {"defaults", defaults, "A<ACK>B[CR][LF]C%3c", "ABC<"},
        {"defaults all markers", defaults, "<NUL>[NULL][NUL]x<ACK>[ACK]<EOT>[EOT]y<CR><LF>%3e", "xy>"},
        // "[NULL]" goes before "[NUL]": no stray "L]" is left
        {"null order", only_null, "a[NULL]b", "ab"},
        {"case-sensitive", defaults, "<ack>[eot]%3C%3E", "<ack>[eot]%3C%3E"},
        {"nothing set", none(), "A<ACK>[CR][LF]%3c", "A<ACK>[CR][LF]%3c"},
        {"replace crlf", replace_crlf, "a[CR][LF]b<CR><LF>c", "a\r\nb\r\nc"},
        {"delete wins over replace", both_crlf, "a[CR][LF]b", "ab"},
        {"only %3e", only_3e, "%3c%3e", "%3c>"},
        {"empty", defaults, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pocsag_clean_text(c.in, c.flags), c.out) << c.name;
}

TEST(PocsagFillRic, Table) {
    struct Case {
        QString in;
        QString out;
        QStringList lines;
    };
    // A RIC shorter than seven digits is padded with leading zeros to seven and both lines are
    // logged, "12345" giving "0012345". Even the empty RIC logs and stays empty. Seven or more
    // digits pass unchanged and silently.
    const Case cases[] = {
        {"12345", "0012345", {"RIC-Länge:[5]", "korrigierte RIC:[0012345]"}},
        {"1", "0000001", {"RIC-Länge:[1]", "korrigierte RIC:[0000001]"}},
        {"123456", "0123456", {"RIC-Länge:[6]", "korrigierte RIC:[0123456]"}},
        {"", "", {"RIC-Länge:[0]", "korrigierte RIC:[]"}},
        {"1234567", "1234567", {}},
        {"12345678", "12345678", {}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        EXPECT_EQ(pocsag_fill_ric(c.in, [&](const QString& l) { lines << l; }), c.out) << c.in.toStdString();
        EXPECT_EQ(lines, c.lines) << c.in.toStdString();
    }
}

TEST(PocsagTextToHex, MonitordTextField) {
    EXPECT_EQ(text_to_hex("Hello"), "48656C6C6F");
    EXPECT_EQ(text_to_hex(""), "");
    // Each character is written as upper-case hex of its code: newline gives "0A" and "€" gives
    // "20AC".
    EXPECT_EQ(text_to_hex(QString::fromUtf8("\n€")), "0A20AC");
}

class ExpressAlarm : public ::testing::Test {
protected:
    QStringList lines;
    // The list writes its log lines into lines; t0 is a fixed moment, so ages are exact.
    TExpressAlarmList list{[this](const QString& l) { lines << l; }};
    const QDateTime t0 = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0));
};

TEST_F(ExpressAlarm, SameRowReplacesItsEntry) {
    list.add(1, "1000001", "a", t0, 60, t0, 0);
    list.add(2, "1000002", "b", t0, 60, t0, 0);
    // Adding row 1 again removes its old entry and appends the new one at the end, giving the
    // order 2, 1. With the last argument 1, the deletion and the new count show up in lines.
    list.add(1, "1000001", "c", t0.addSecs(5), 60, t0.addSecs(5), 1);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entries()[0].ricid, 2);
    EXPECT_EQ(list.entries()[1].ricid, 1);
    EXPECT_EQ(list.entries()[1].sub, "c");
    EXPECT_TRUE(lines.contains("delete ExpressAlarm-Data:[0][1][1000001][a][]"));
    EXPECT_TRUE(lines.contains("ExpressAlarm-Count:[2]"));
}

TEST_F(ExpressAlarm, EntriesLiveForTheirTtlInclusive) {
    list.add(1, "1000001", "a", t0, 60, t0, 0);
    list.add(2, "1000002", "a", t0.addSecs(10), 60, t0.addSecs(10), 0);
    // The time-to-live is 60 s: the entry from t0 survives at t0+60 and is dropped at t0+61.
    list.check_old_data(60, t0.addSecs(60), 0); // the limit itself still counts
    EXPECT_EQ(list.count(), 2);
    list.check_old_data(60, t0.addSecs(61), 1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries()[0].ricid, 2);
    EXPECT_TRUE(lines.contains("ea_check_old_data delete item [0]"));
    // an add first drops what is too old
    list.add(3, "1000003", "a", t0.addSecs(100), 60, t0.addSecs(100), 0);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries()[0].ricid, 3);
}

TEST_F(ExpressAlarm, EmptyDropsEverythingAndLogsAtLevelOne) {
    list.add(1, "1000001", "a", t0, 60, t0, 0);
    list.add(2, "1000002", "a", t0, 60, t0, 0);
    list.empty(0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(lines.isEmpty());
    list.add(1, "1000001", "a", t0, 60, t0, 0);
    list.add(2, "1000002", "a", t0, 60, t0, 0);
    // Entries are deleted from the last index down, as the order [1], [0] in the expected lines
    // shows.
    list.empty(1);
    EXPECT_EQ(lines, QStringList(
                         {"EmptyExpressAlarmlist-Start Anzahl:[2]", "EmptyExpressAlarmlist delete item [1]",
                          "EmptyExpressAlarmlist delete item [0]", "EmptyExpressAlarmlist-Ende Anzahl:[0]"}));
}
