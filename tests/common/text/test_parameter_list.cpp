#include "common/text/parameter_list.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

struct ReadCase {
    const char* text;
    QStringList entries;
};

TEST(ParameterList, ReadsEntriesAsStored) {
    const ReadCase cases[] = {
        {"", {}},
        {"a=1|b=2", {"a=1", "b=2"}},
        {"  a=1 | b=2", {"a=1", "b=2"}},
        {"a=1|", {"a=1", ""}},                      // a "|" at the very end adds an empty entry
        {"trenner2=, |x=1", {"trenner2=,", "x=1"}}, // an unquoted blank ends the entry
        {"\"trenner2=, \"|x=1", {"trenner2=, ", "x=1"}},
        {"\"t=say \"\"hi\"\"\"", {"t=say \"hi\""}}, // doubled quotes inside a quoted entry
        {"\"t=open", {"t=open"}},                   // unterminated quote runs to the end
        {"a=1 b=2", {"a=1", "b=2"}},                // any other character starts the next entry
        {"noequals|a=1", {"noequals", "a=1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_parameter_list(QString::fromUtf8(c.text)), c.entries) << c.text;
}

TEST(ParameterList, ANulCharacterIsABlankNotTheEndOfTheText) {
    const QChar nul(0);
    // Quoted, the value keeps it; unquoted, it ends the entry like a blank; what follows is read.
    EXPECT_EQ(read_parameter_list(QStringLiteral("\"v=a") + nul + QStringLiteral("b\"|w=1")),
              (QStringList{QStringLiteral("v=a") + nul + QStringLiteral("b"), "w=1"}));
    EXPECT_EQ(read_parameter_list(QStringLiteral("v=a") + nul + QStringLiteral("|w=1")),
              (QStringList{"v=a", "w=1"}));
    EXPECT_EQ(read_parameter_list(nul + QStringLiteral("v=1") + nul), (QStringList{"v=1"}));
    const QString written = write_parameter_list({{"v", QStringLiteral("x") + nul}, {"w", "2"}});
    EXPECT_EQ(parameter_value_last(read_parameter_list(written), "v"), QStringLiteral("x") + nul);
    EXPECT_EQ(parameter_value_last(read_parameter_list(written), "w"), "2");
}

TEST(ParameterList, LookupRules) {
    const QStringList e = read_parameter_list("Key=first|key=second|key=third|noequals|empty=");
    // Executor: exact case, last value wins; entries without "=" never match.
    EXPECT_EQ(parameter_value_last(e, "key"), "third");
    EXPECT_EQ(parameter_value_last(e, "Key"), "first");
    EXPECT_EQ(parameter_value_last(e, "KEY"), "");
    EXPECT_EQ(parameter_value_last(e, "noequals"), "");
    EXPECT_TRUE(parameter_has(e, "empty"));
    EXPECT_FALSE(parameter_has(e, "noequals"));
    // Assignment list: first entry, case ignored.
    EXPECT_EQ(parameter_value_first_nocase(e, "KEY"), "first");
    EXPECT_EQ(parameter_value_first_nocase(e, "missing"), "");
}

TEST(ParameterList, WriterQuotesWhatTheReaderWouldCut) {
    EXPECT_EQ(write_parameter_list({{"part1", "I_ORT"}, {"part2", ""}, {"trenner2", ", "}}),
              "part1=I_ORT|\"trenner2=, \"");
    EXPECT_EQ(write_parameter_list({{"t", "a\"b"}, {"u", "x|y"}}), "\"t=a\"\"b\"|\"u=x|y\"");
    EXPECT_EQ(write_parameter_list({}), "");
}

TEST(ParameterList, RandomRecordsRoundTrip) {
    // Values from an alphabet rich in the characters the format treats specially.
    const QString alphabet = QStringLiteral("ab=|\" \t\r\n\x01\x1f,;äß€$") + QChar(0);
    QRandomGenerator rng(20261212);
    for (int round = 0; round < 2000; ++round) {
        QList<TParameterEntry> entries;
        const int n = rng.bounded(6);
        for (int i = 0; i < n; ++i) {
            QString value;
            const int len = rng.bounded(8);
            for (int k = 0; k < len; ++k)
                value += alphabet.at(rng.bounded(int(alphabet.size())));
            entries.append({QStringLiteral("k%1").arg(i), value});
        }
        const QStringList read = read_parameter_list(write_parameter_list(entries));
        for (const auto& [name, value] : entries) {
            EXPECT_EQ(parameter_value_last(read, name), value) << "round " << round;
            EXPECT_EQ(parameter_has(read, name), !value.isEmpty());
        }
    }
}

} // namespace
