/*
 * Keeps recent alarm records and answers double tests against them. Each added record goes into
 * m_records in adding order. It also goes, once for each test kind its source takes, into a bucket
 * of m_by_identity keyed by identity_key. A test fetches one bucket and then checks the time and
 * same_fields. The public members take m_lock and call count_locked or add_locked; remove_expired
 * prunes both containers together, and snapshot hands out the shared records.
 */
#include "service/core/alarms/alarm_list.h"

#include "service/core/alarms/pocsag_sub.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <limits>

TDataSource TAlarmList::data_source_of(TDoubleKind kind) {
    switch (kind) {
    case TDoubleKind::ZVEI:
        return dsZVEI;
    case TDoubleKind::POCSAG:
        return dsPOCSAG;
    case TDoubleKind::FMS_KENNUNG:
    case TDoubleKind::FMS_ISSI:
        return dsFMS;
    case TDoubleKind::SDS:
        return dsSDS;
    case TDoubleKind::TELNET:
        return dsTELNET;
    }
    return dsUnknown;
}

namespace {

// Every kind once, in enum order; add_locked walks this list to file a record under each kind that
// matches its source.
constexpr TDoubleKind kAllKinds[] = {TDoubleKind::ZVEI,     TDoubleKind::POCSAG, TDoubleKind::FMS_KENNUNG,
                                     TDoubleKind::FMS_ISSI, TDoubleKind::SDS,    TDoubleKind::TELNET};
static_assert(std::size(kAllKinds) == kDoubleKindCount);

// Length-prefixed fields: no two field lists make the same key.
QString key_of(TDoubleKind kind, std::initializer_list<const QString*> fields) {
    // Example: a POCSAG test (kind 1) with RIC "1234567" and sub "0" gives "1|7:1234567|1:0".
    QString key = QString::number(static_cast<int>(kind));
    for (const QString* f : fields) {
        key += QLatin1Char('|');
        key += QString::number(f->size());
        key += QLatin1Char(':');
        key += *f;
    }
    return key;
}

} // namespace

QString TAlarmList::identity_key(TDoubleKind kind, const TAlarmData& d) {
    switch (kind) {
    case TDoubleKind::ZVEI:
        return key_of(kind, {&d.ZVEI, &d.ZVEI_SIRENE});
    case TDoubleKind::POCSAG: {
        // Sub-addresses "b" and "1" give the same key, so both spellings land in one bucket.
        const QString sub = pocsag_sub_key(d.POCSAG_SUB);
        return key_of(kind, {&d.POCSAG_RIC, &sub});
    }
    case TDoubleKind::FMS_KENNUNG:
        return key_of(kind, {&d.FMS_KENNUNG, &d.FMS_STATUS, &d.FMS_RICHTUNG, &d.FMS_TEXT});
    case TDoubleKind::FMS_ISSI:
        return key_of(kind, {&d.FMS_ISSI, &d.FMS_STATUS});
    case TDoubleKind::SDS:
        return key_of(kind, {&d.SDS_SERVICE, &d.SDS_CALLING_IDENTITY, &d.SDS_CALLING_IDENTITY_TYPE,
                             &d.SDS_CALLED_IDENTITY, &d.SDS_CALLED_IDENTITY_TYPE, &d.SDS_TEXT});
    case TDoubleKind::TELNET:
        return key_of(kind, {&d.TELNET_IDENTIFIER, &d.TELNET_TEXT});
    }
    return QString();
}

// An invalid time lies before every valid one: never a double, always expired.
qint64 TAlarmList::utc_ms(const QDateTime& at) {
    // A quarter of the lowest qint64 leaves room to add a window or subtract a lifetime in
    // milliseconds without overflow.
    return at.isValid() ? at.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min() / 4;
}

bool TAlarmList::same_fields(const TDoubleTest& test, const TAlarmData& s, const TAlarmData& p) {
    if (s.DataSource != data_source_of(test.kind))
        return false;
    switch (test.kind) {
    case TDoubleKind::ZVEI:
        return s.ZVEI == p.ZVEI && s.ZVEI_SIRENE == p.ZVEI_SIRENE;
    case TDoubleKind::POCSAG:
        return s.POCSAG_RIC == p.POCSAG_RIC && pocsag_sub_key(s.POCSAG_SUB) == pocsag_sub_key(p.POCSAG_SUB) &&
               (test.ignore_text || s.POCSAG_TEXT == p.POCSAG_TEXT);
    case TDoubleKind::FMS_KENNUNG:
        return s.FMS_KENNUNG == p.FMS_KENNUNG && s.FMS_STATUS == p.FMS_STATUS &&
               s.FMS_RICHTUNG == p.FMS_RICHTUNG && s.FMS_TEXT == p.FMS_TEXT;
    case TDoubleKind::FMS_ISSI:
        return s.FMS_ISSI == p.FMS_ISSI && s.FMS_STATUS == p.FMS_STATUS;
    case TDoubleKind::SDS:
        return s.SDS_SERVICE == p.SDS_SERVICE && s.SDS_CALLING_IDENTITY == p.SDS_CALLING_IDENTITY &&
               s.SDS_CALLING_IDENTITY_TYPE == p.SDS_CALLING_IDENTITY_TYPE &&
               s.SDS_CALLED_IDENTITY == p.SDS_CALLED_IDENTITY &&
               s.SDS_CALLED_IDENTITY_TYPE == p.SDS_CALLED_IDENTITY_TYPE && s.SDS_TEXT == p.SDS_TEXT;
    case TDoubleKind::TELNET:
        return s.TELNET_IDENTIFIER == p.TELNET_IDENTIFIER && s.TELNET_TEXT == p.TELNET_TEXT;
    }
    return false;
}

// Example: a timeout of 20 s and a stored AlarmZeit of 12:00:00.000; at 12:00:20.000 the record
// still hits, at 12:00:20.001 it no longer does.
bool TAlarmList::is_hit(const TDoubleTest& test, const TAlarmData& s, const TAlarmData& p,
                        const QDateTime& now) {
    // The limit itself still counts as a double.
    if (utc_ms(now) > utc_ms(s.AlarmZeit) + qint64(test.timeout_seconds) * 1000)
        return false;
    return same_fields(test, s, p);
}

int TAlarmList::count_locked(const TDoubleTest& test, const TAlarmData& probe, qint64 now_ms) const {
    const auto bucket = m_by_identity.constFind(identity_key(test.kind, probe));
    if (bucket == m_by_identity.cend())
        return 0;
    const qint64 window_ms = qint64(test.timeout_seconds) * 1000;
    int hits = 0;
    // The same rule as is_hit, but on the time stored at adding; same_fields still checks the
    // source and the POCSAG text, which the key leaves out.
    for (const Entry& e : *bucket)
        if (now_ms <= e.at_ms + window_ms && same_fields(test, *e.record, probe))
            ++hits;
    return hits;
}

void TAlarmList::add_locked(PAlarmData record) {
    if (!record)
        return;
    const Entry entry{record, utc_ms(record->AlarmZeit)};
    // A dsFMS record is filed twice, under its FMS_KENNUNG key and under its FMS_ISSI key, and
    // both entries share one record.
    for (TDoubleKind kind : kAllKinds)
        if (data_source_of(kind) == record->DataSource)
            m_by_identity[identity_key(kind, *record)].push_back(entry);
    m_records.push_back(entry);
}

int TAlarmList::count_doubles(const TDoubleTest& test, const TAlarmData& probe, const QDateTime& now) const {
    // The time is converted before the lock is taken, so the lock covers only the lookup.
    const qint64 now_ms = utc_ms(now);
    QMutexLocker lock(&m_lock);
    return count_locked(test, probe, now_ms);
}

int TAlarmList::add_unless_double(const TDoubleTest& test, PAlarmData record, const QDateTime& now) {
    const qint64 now_ms = utc_ms(now);
    QMutexLocker lock(&m_lock);
    // record is dereferenced here, so it must not be null.
    const int hits = count_locked(test, *record, now_ms);
    if (hits == 0)
        add_locked(std::move(record));
    return hits;
}

void TAlarmList::add(PAlarmData record) {
    QMutexLocker lock(&m_lock);
    add_locked(std::move(record));
}

int TAlarmList::remove_expired(int ttl_seconds, const QDateTime& now) {
    // Example: ttl 60 s and now 12:01:00 give a limit of 12:00:00; a record stamped exactly
    // 12:00:00 stays, and one a millisecond older goes.
    const qint64 limit_ms = utc_ms(now) - qint64(ttl_seconds) * 1000;
    const auto expired = [limit_ms](const Entry& e) { return e.at_ms < limit_ms; };
    QMutexLocker lock(&m_lock);
    const auto before = m_records.size();
    std::erase_if(m_records, expired);
    // Every bucket entry also stands in m_records, so when m_records lost nothing, no bucket holds
    // an expired entry either and the walk is skipped.
    if (m_records.size() != before) {
        for (auto it = m_by_identity.begin(); it != m_by_identity.end();) {
            std::erase_if(*it, expired);
            // Emptied buckets are erased so the hash keeps no dead keys.
            it = it->empty() ? m_by_identity.erase(it) : std::next(it);
        }
    }
    return static_cast<int>(before - m_records.size());
}

void TAlarmList::clear() {
    QMutexLocker lock(&m_lock);
    m_records.clear();
    m_by_identity.clear();
}

int TAlarmList::size() const {
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_records.size());
}

std::vector<PAlarmData> TAlarmList::snapshot() const {
    QMutexLocker lock(&m_lock);
    std::vector<PAlarmData> records;
    records.reserve(m_records.size());
    // Copies the shared pointers, so the records stay alive for the caller even if the list
    // removes them meanwhile.
    for (const Entry& e : m_records)
        records.push_back(e.record);
    return records;
}
