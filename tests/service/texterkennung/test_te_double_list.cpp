// The doubles of text recognition: same key and group within 30 whole seconds, whatever the
// message; the maintenance's removal of older entries.

#include "service/intake/texterkennung/te_double_list.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Fixed reference time. Every record and query is an offset from it, so the 30-second window is
// checked without a real clock.
const QDateTime t0(QDate(2026, 3, 1), QTime(12, 0, 0));
const QString kKey = QStringLiteral("abcd1234567890efgh");

// Only key, group and time vary. The id 1, the message "[TEXT]", asTETRA and 0 stay fixed, so the
// tests below can show that the message takes no part in the match.
TTE_Record record(const QString& key, const QString& group, qint64 secs) {
    return {1, key, group, QStringLiteral("[TEXT]"), asTETRA, 0, t0.addSecs(secs)};
}

TEST(TexterkennungDoubleList, SameKeyAndGroupWithinThirtySeconds) {
    TTexterkennungDoubleList list;
    QStringList log;
    const auto add = [&](const QString& line) { log << line; };
    EXPECT_FALSE(list.is_double(kKey, "G1", "m", t0, 1, add)); // empty list
    list.append(record(kKey, "G1", 0));
    struct Case {
        const char* name;
        QString key;
        QString group;
        qint64 at; // seconds after the entry
        bool twice;
    };
    const Case cases[] = {
        {"same at once", kKey, "G1", 0, true},
        {"after 30 s", kKey, "G1", 30, true},
        {"after 31 s", kKey, "G1", 31, false},
        {"other group", kKey, "G2", 1, false},
        {"group compared with case", kKey, "g1", 1, false},
        {"other key", "zzzz1234567890efgh", "G1", 1, false},
    };
    // Each case asks against the one entry at t0 with the message "anything". The 30 s case is a
    // double and the 31 s case is not, so the window includes its bound.
    for (const Case& c : cases)
        EXPECT_EQ(list.is_double(c.key, c.group, "anything", t0.addSecs(c.at), 0, add), c.twice) << c.name;
    // 30.9 s are 30 whole seconds
    EXPECT_TRUE(list.is_double(kKey, "G1", "m", t0.addMSecs(30900), 0, add));
    // the key shows as the customer number
    EXPECT_TRUE(log.contains("=> alarm_texterkennung_is_double [123456][G1][m]"));
    // The raw key never reaches any log line.
    EXPECT_TRUE(log.filter(kKey).isEmpty());
}

// Entries sit at 0 s and 40 s and the query is at 60 s. Their ages are 60 and 20, so only the
// newer one, index 1, is a double.
TEST(TexterkennungDoubleList, NewerEntriesAreFoundAfterOlderOnes) {
    TTexterkennungDoubleList list;
    list.append(record(kKey, "G1", 0));
    list.append(record(kKey, "G1", 40));
    QStringList log;
    EXPECT_TRUE(list.is_double(kKey, "G1", "m", t0.addSecs(60), 1, [&](const QString& l) { log << l; }));
    EXPECT_TRUE(log.contains("=> check alarm_texterkennung_is_double Count:[2]"));
    // walked from the newest: the first entry looked at is index 1, and it answers
    EXPECT_EQ(log.filter("=> check alarm_texterkennung_is_double i:[").size(), 1);
    EXPECT_TRUE(log.contains("=> check alarm_texterkennung_is_double i:[1]"));
}

TEST(TexterkennungDoubleList, DeleteOldRemovesWhatIsOlderThanThirtySeconds) {
    TTexterkennungDoubleList list;
    list.append(record(kKey, "A", 0));
    list.append(record(kKey, "B", 20));
    list.append(record(kKey, "C", 29));
    QStringList log;
    // At 50 s the ages are 50, 30 and 21. Only index 0 is over 30; entry B, at exactly 30 s,
    // stays.
    list.delete_old(t0.addSecs(50), 1, [&](const QString& l) { log << l; });
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(log, QStringList({"Delete_Old_TE_Double Anzahl:[3]", "Delete_Old_TE_Double delete item [0]"}));
    log.clear();
    // At 60 s the remaining ages are 40 and 31, so both go. With debug level 0 nothing is logged.
    list.delete_old(t0.addSecs(60), 0, [&](const QString& l) { log << l; });
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
