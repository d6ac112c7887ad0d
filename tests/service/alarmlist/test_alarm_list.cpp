/*
 * Tests TAlarmList, the store of received alarm records that is asked whether a new record repeats
 * one already held. The helpers build records for one source each (POCSAG, SDS, FMS); the tests
 * add them, then call count_doubles with a probe record, a TDoubleTest of kind, window in seconds
 * and ignore-text flag, and the moment of the check. add_unless_double checks and adds in one
 * call, and remove_expired drops records older than a limit. The cases cover the window edges, the
 * fields compared per kind, time offsets, concurrent callers and the lookup after removal.
 */
#include "service/core/alarms/alarm_list.h"

#include <QTimeZone>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Every record time and check time is an offset from this fixed moment, so the results never
// depend on the real clock.
const QDateTime t0(QDate(2026, 5, 1), QTime(12, 0, 0));

PAlarmData pocsag(const QString& ric, const QString& sub, const QString& text, const QDateTime& at) {
    auto r = std::make_shared<TAlarmData>();
    r->POCSAG_RIC = ric;
    r->POCSAG_SUB = sub;
    r->POCSAG_TEXT = text;
    r->AlarmZeit = at;
    r->DataSource = dsPOCSAG;
    return r;
}

PAlarmData sds(const QString& protocol, const QString& text) {
    auto r = std::make_shared<TAlarmData>();
    r->SDS_SERVICE = "9";
    r->SDS_PROTOCOL = protocol;
    r->SDS_CALLING_IDENTITY = "1234567";
    r->SDS_CALLED_IDENTITY = "7654321";
    r->SDS_TEXT = text;
    r->AlarmZeit = t0;
    r->DataSource = dsSDS;
    return r;
}

TEST(AlarmList, PocsagDoubleWindowAndText) {
    struct Case {
        const char* name;
        int seconds_later;
        QString text;
        bool ignore_text;
        bool is_double;
    } cases[] = {
        {"same telegram 20 s later", 20, "Brand", false, true},
        {"same telegram 21 s later", 21, "Brand", false, false},
        {"other text, text compared", 5, "THL", false, false},
        {"other text, text ignored", 5, "THL", true, true},
    };
    for (const auto& c : cases) {
        TAlarmList list;
        list.add(pocsag("0012345", "a", "Brand", t0));
        // The test reads as {kind, window seconds, ignore text}: with 20 the record stored at t0
        // is a double for a probe at t0+20 but not at t0+21, so the window end counts as inside.
        TDoubleTest test{TDoubleKind::POCSAG, 20, c.ignore_text};
        auto probe = pocsag("0012345", "a", c.text, t0.addSecs(c.seconds_later));
        // The probe's own time and the check time are passed apart; here both are the same shifted
        // moment.
        EXPECT_EQ(list.count_doubles(test, *probe, t0.addSecs(c.seconds_later)) > 0, c.is_double) << c.name;
    }
}

TEST(AlarmList, OtherSourceAndCaseAreNoDouble) {
    TAlarmList list;
    auto rec = pocsag("0012345", "a", "Brand", t0);
    // The fields stay those of a POCSAG telegram and only the source changes, so the zero below
    // shows that the source is part of the match.
    rec->DataSource = dsZVEI;
    list.add(rec);
    TDoubleTest test{TDoubleKind::POCSAG, 20, false};
    EXPECT_EQ(list.count_doubles(test, *pocsag("0012345", "a", "Brand", t0), t0), 0);
    // "a" to "d" are one with "0" to "3" in either case; another sub-address keeps its case.
    list.add(pocsag("0012345", "e", "Brand", t0));
    EXPECT_EQ(list.count_doubles(test, *pocsag("0012345", "E", "Brand", t0), t0), 0);
}

TEST(AlarmList, SdsComparesTextButNotProtocol) {
    TAlarmList list;
    list.add(sds("130", "Einsatz"));
    TDoubleTest test{TDoubleKind::SDS, 20, false};
    EXPECT_EQ(list.count_doubles(test, *sds("130", "anderer Text"), t0), 0);
    // Protocol 138 against the stored 130 with equal text still counts 1, while equal protocol
    // with other text counts 0.
    EXPECT_EQ(list.count_doubles(test, *sds("138", "Einsatz"), t0), 1);
}

TEST(AlarmList, ConcurrentDeliveriesRaiseOneAlarm) {
    TAlarmList list;
    TDoubleTest test{TDoubleKind::POCSAG, 20, false};
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    // 8 threads of 200 calls each make 1600 identical offers at the same moment; a return of 0 is
    // counted as taken, and exactly one must be taken, so check and insert act as one step towards
    // other callers.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 200; ++n)
                if (list.add_unless_double(test, pocsag("0012345", "a", "Brand", t0), t0) == 0)
                    ++accepted;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_EQ(list.size(), 1);
}

TEST(AlarmList, ExpiredRecordsAreRemoved) {
    TAlarmList list;
    list.add(pocsag("1", "a", "x", t0.addSecs(-3601)));
    list.add(pocsag("2", "a", "x", t0.addSecs(-3600)));
    list.add(pocsag("3", "a", "x", t0));
    // Records 3601 s old go and one exactly 3600 s old stays, so only records older than the limit
    // are removed; the return value is the number removed.
    EXPECT_EQ(list.remove_expired(3600, t0), 1);
    EXPECT_EQ(list.size(), 2);
}

PAlarmData fms(const QString& kennung, const QString& issi, const QString& status, const QDateTime& at) {
    auto r = std::make_shared<TAlarmData>();
    r->FMS_KENNUNG = kennung;
    r->FMS_ISSI = issi;
    r->FMS_STATUS = status;
    r->AlarmZeit = at;
    r->DataSource = dsFMS;
    return r;
}

// One FMS record answers both of its tests; a field that differs in either makes no double.
TEST(AlarmList, FmsRecordIsFoundByKennungAndByIssi) {
    TAlarmList list;
    // One stored record carries both a Kennung and an ISSI, so each FMS kind can find it through
    // its own field.
    list.add(fms("12345678", "2345678", "3", t0));
    struct Case {
        TDoubleKind kind;
        PAlarmData probe;
        int hits;
    } cases[] = {
        {TDoubleKind::FMS_KENNUNG, fms("12345678", "", "3", t0), 1},
        {TDoubleKind::FMS_ISSI, fms("", "2345678", "3", t0), 1},
        {TDoubleKind::FMS_KENNUNG, fms("12345678", "2345678", "4", t0), 0},
        {TDoubleKind::FMS_ISSI, fms("12345678", "2345679", "3", t0), 0},
        {TDoubleKind::ZVEI, fms("12345678", "2345678", "3", t0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.count_doubles({c.kind, 20, false}, *c.probe, t0), c.hits) << static_cast<int>(c.kind);
}

// Fields are kept apart in the lookup: "12"+"3" is not "1"+"23".
TEST(AlarmList, FieldBoundariesCountInTheLookup) {
    TAlarmList list;
    list.add(pocsag("12", "3", "x", t0));
    TDoubleTest test{TDoubleKind::POCSAG, 20, true};
    // The third test field is true, so differing text still matches; only the split between RIC
    // and sub-address keeps the first probe apart.
    EXPECT_EQ(list.count_doubles(test, *pocsag("1", "23", "x", t0), t0), 0);
    EXPECT_EQ(list.count_doubles(test, *pocsag("12", "3", "y", t0), t0), 1);
}

// The window is measured in real time, whatever time zone or offset each side is given in.
TEST(AlarmList, WindowIsMeasuredInUtcWhateverTheOffsets) {
    // QTimeZone(7200) is a fixed offset of +02:00, so 04:30 here is 02:30 UTC.
    const QDateTime stored(QDate(2026, 10, 25), QTime(4, 30, 0), QTimeZone(7200));
    const QDateTime utc = stored.toUTC();
    TAlarmList list;
    list.add(pocsag("0012345", "a", "Brand", stored));
    TDoubleTest test{TDoubleKind::POCSAG, 20, false};
    const auto probe = pocsag("0012345", "a", "Brand", utc);
    EXPECT_EQ(list.count_doubles(test, *probe, utc.addSecs(20)), 1);
    EXPECT_EQ(list.count_doubles(test, *probe, utc.addSecs(21)), 0);
    // The same instant given at -05:00 is 21:30 on the day before by the clock, and it still
    // counts as 0 s away.
    EXPECT_EQ(list.count_doubles(test, *probe, stored.toTimeZone(QTimeZone(-18000))), 1);
}

// Removing the expired records keeps the lookup whole: what is left is still found, what is
// gone is no double any more, and an invalid time is never a double and always expires.
TEST(AlarmList, LookupStaysRightAfterExpiredRecordsLeave) {
    TAlarmList list;
    for (int i = 0; i < 1000; ++i)
        list.add(pocsag(QString::number(i % 10), "a", QString::number(i), t0.addSecs(-4000 + i * 4)));
    list.add(pocsag("0", "a", "none", QDateTime()));
    TDoubleTest wide{TDoubleKind::POCSAG, 7200, true};
    // The window of 7200 s reaches the oldest record, 4000 s back, so all 100 valid RIC "0"
    // records count and the one without a time does not.
    EXPECT_EQ(list.count_doubles(wide, *pocsag("0", "a", "", t0), t0), 100);
    const int removed = list.remove_expired(3600, t0);
    EXPECT_EQ(removed, 101); // i * 4 < 400 and the invalid time
    EXPECT_EQ(list.size(), 900);
    // Of the RIC "0" records, i = 0 to 90 in steps of 10 (ten records) are older than 3600 s,
    // leaving 90.
    EXPECT_EQ(list.count_doubles(wide, *pocsag("0", "a", "", t0), t0), 90);
    EXPECT_EQ(list.snapshot().size(), 900u);
    // The first record left is i = 100, exactly 3600 s old, which stays by the rule of the earlier
    // test.
    EXPECT_EQ(list.snapshot().front()->POCSAG_TEXT, QStringLiteral("100"));
}

} // namespace
