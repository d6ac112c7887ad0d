#pragma once
// The alarm list: a short memory of accepted telegrams for the double tests of every intake.
// A double test and the recording of the alarm it lets through happen under one lock, so two
// deliveries of the same telegram (two threads, two receivers) raise one alarm.
//
// A double test costs the same however many records the list keeps: each record is filed, when
// it is added, under the identity of every kind of test its source takes (RIC and sub-address,
// ZVEI code and siren flag, ...), with its time as UTC milliseconds; a test looks up the probe's
// identity and compares only the records filed there, time first, without a time-zone
// conversion. A record's identity fields and AlarmZeit are read when it is added; they are not
// to be changed afterwards.

#include "service/core/alarms/alarm_data.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <cstddef>
#include <vector>

// Which fields a double test compares (and under which data source).
enum class TDoubleKind {
    ZVEI,        // dsZVEI: ZVEI, ZVEI_SIRENE
    POCSAG,      // dsPOCSAG: POCSAG_RIC, POCSAG_SUB (pocsag_sub_key), POCSAG_TEXT (optional)
    FMS_KENNUNG, // dsFMS: FMS_KENNUNG, FMS_STATUS, FMS_RICHTUNG, FMS_TEXT
    FMS_ISSI,    // dsFMS: FMS_ISSI, FMS_STATUS
    SDS,         // dsSDS: service, both identities and types, text (not the protocol)
    TELNET       // dsTELNET: TELNET_IDENTIFIER, TELNET_TEXT
};
// The number of kinds: TELNET stays the last (the list of every kind checks its size).
inline constexpr std::size_t kDoubleKindCount = std::size_t(TDoubleKind::TELNET) + 1;

struct TDoubleTest {
    TDoubleKind kind = TDoubleKind::POCSAG;
    int timeout_seconds = 20; // [alarm] doppel_timeout
    bool ignore_text = false; // [alarm] doppel_ignore_text, POCSAG only
};

class TAlarmList {
public:
    // Number of records that make `probe` a double at `now` (0: no double).
    int count_doubles(const TDoubleTest& test, const TAlarmData& probe, const QDateTime& now) const;

    // Under one lock: when `record` is no double, append it and return 0; otherwise append nothing
    // and return the number of hits.
    int add_unless_double(const TDoubleTest& test, PAlarmData record, const QDateTime& now);

    void add(PAlarmData record);

    // Maintenance: removes the records whose AlarmZeit lies more than ttl_seconds before now.
    int remove_expired(int ttl_seconds, const QDateTime& now);

    void clear();
    int size() const;
    std::vector<PAlarmData> snapshot() const;

    static TDataSource data_source_of(TDoubleKind kind);
    static bool is_hit(const TDoubleTest& test, const TAlarmData& stored, const TAlarmData& probe,
                       const QDateTime& now);

private:
    struct Entry {
        PAlarmData record;
        qint64 at_ms; // AlarmZeit in UTC milliseconds
    };

    // The fields a test of `kind` compares exactly, as one key (the POCSAG text is compared
    // afterwards, as the test may ignore it).
    static QString identity_key(TDoubleKind kind, const TAlarmData& data);
    static bool same_fields(const TDoubleTest& test, const TAlarmData& stored, const TAlarmData& probe);
    static qint64 utc_ms(const QDateTime& at);
    int count_locked(const TDoubleTest& test, const TAlarmData& probe, qint64 now_ms) const;
    void add_locked(PAlarmData record);

    mutable QMutex m_lock;        // AlarmListLock: held only for the list operation itself
    std::vector<Entry> m_records; // in the order of adding
    QHash<QString, std::vector<Entry>> m_by_identity;
};
