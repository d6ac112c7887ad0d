// Web-log entries: recording from several threads, the new-entry signal and pruning by age.

#include "service/core/weblog/weblog.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(WebLog, RecordsTheCallersFieldsWithTheTimeItWasMade) {
    TWebLog weblog;
    int changes = 0;
    // The signal is emitted in this thread, so the lambda runs during each insert and the count is
    // exact right after.
    QObject::connect(&weblog, &TWebLog::weblog_change, [&] { ++changes; });
    const QDateTime before = QDateTime::currentDateTime();
    // The overload without a sub value stores DataSourceSub as 0. Each insert stamps the current
    // time, emits weblog_change once, and leaves fields it was not given, such as ZVEI, empty.
    weblog.insert_webdata(dsPOCSAG, 3, QStringLiteral("Alarm\r\nRIC 1234567"), true, asMELDER);
    weblog.insert_webdata(dsUnknown, QStringLiteral("starte Version [1.0.0.1]"), false, asUnknown);
    const QList<TWebLogData> entries = weblog.WebLogList().snapshot();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Text, QStringLiteral("Alarm\r\nRIC 1234567"));
    EXPECT_TRUE(entries[0].Error);
    EXPECT_EQ(entries[0].DataSource, dsPOCSAG);
    EXPECT_EQ(entries[0].DataSourceSub, 3);
    EXPECT_EQ(entries[0].ApplicationSource, asMELDER);
    EXPECT_GE(entries[0].Time, before);
    EXPECT_LE(entries[0].Time, QDateTime::currentDateTime());
    EXPECT_TRUE(entries[0].ZVEI.isEmpty());
    EXPECT_EQ(entries[1].DataSourceSub, 0);
    EXPECT_FALSE(entries[1].Error);
    EXPECT_EQ(entries[1].ApplicationSource, asUnknown);
    EXPECT_EQ(changes, 2);
}

TEST(WebLog, EntriesFromSeveralThreadsAllArriveInEachThreadsOrder) {
    TWebLog weblog;
    std::atomic<int> changes{0};
    // DirectConnection makes the counter run inside each writer thread at emit time, as no event
    // loop delivers queued calls here. The counter is atomic because four threads increment it.
    QObject::connect(
        &weblog, &TWebLog::weblog_change, &weblog, [&] { ++changes; }, Qt::DirectConnection);
    constexpr int threads = 4, per_thread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&weblog, t] {
            for (int i = 0; i < per_thread; ++i)
                weblog.insert_webdata(dsZVEI, t, QString::number(i), false, asCULT);
        });
    // A reader walks the list under its lock while the writers append.
    int largest_seen = 0;
    for (int i = 0; i < 50; ++i)
        weblog.WebLogList().read_locked([&](const TWebLogList::Entries& e) {
            largest_seen = std::max(largest_seen, static_cast<int>(e.size()));
        });
    for (auto& w : writers)
        w.join();

    const QList<TWebLogData> entries = weblog.WebLogList().snapshot();
    ASSERT_EQ(entries.size(), threads * per_thread);
    std::vector<int> next(threads, 0);
    for (const TWebLogData& entry : entries) {
        // DataSourceSub holds the writer's index and Text its running number, so every entry must
        // be the next number of its own writer.
        ASSERT_EQ(entry.Text.toInt(), next[static_cast<size_t>(entry.DataSourceSub)]);
        ++next[static_cast<size_t>(entry.DataSourceSub)];
    }
    EXPECT_EQ(changes.load(), threads * per_thread);
    EXPECT_LE(largest_seen, threads * per_thread);
}

TEST(WebLogList, PruningByAgeRemovesOnlyEntriesPastTheLimit) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        const char* text;
        qint64 age_secs;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"new", 0, true},
        {"one hour", 3600, true},
        {"exactly 48 hours", 48 * 3600, true}, // stays while now is not after time + limit
        {"48 hours and a second", 48 * 3600 + 1, false},
        {"a week", 7 * 24 * 3600, false},
        {"from the future", -60, true},
    };
    TWebLogList list;
    for (const Case& c : cases) {
        auto entry = std::make_unique<TWebLogData>();
        entry->Text = QString::fromLatin1(c.text);
        // The age is subtracted from now, so a negative age puts the entry in the future.
        entry->Time = now.addSecs(-c.age_secs);
        list.append(std::move(entry));
    }
    // delete_older_than(now, 48) removes the entries whose time plus 48 hours lies before now, and
    // returns how many it removed. Here that is 48 h 1 s and a week, which makes 2. The survivors
    // keep their order.
    EXPECT_EQ(list.delete_older_than(now, 48), 2);
    QStringList left;
    for (const TWebLogData& entry : list.snapshot())
        left << entry.Text;
    QStringList expected;
    for (const Case& c : cases)
        if (c.stays)
            expected << QString::fromLatin1(c.text);
    EXPECT_EQ(left, expected);
    // A second pass at the same time finds nothing more to remove and returns 0.
    EXPECT_EQ(list.delete_older_than(now, 48), 0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

} // namespace
