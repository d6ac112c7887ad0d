#include "service/core/alarms/alarm_list.h"

#include <algorithm>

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

bool TAlarmList::is_hit(const TDoubleTest& test, const TAlarmData& s, const TAlarmData& p,
                        const QDateTime& now) {
    if (s.DataSource != data_source_of(test.kind))
        return false;
    // The limit itself still counts as a double.
    if (now > s.AlarmZeit.addSecs(test.timeout_seconds))
        return false;
    switch (test.kind) {
    case TDoubleKind::ZVEI:
        return s.ZVEI == p.ZVEI && s.ZVEI_SIRENE == p.ZVEI_SIRENE;
    case TDoubleKind::POCSAG:
        return s.POCSAG_RIC == p.POCSAG_RIC && s.POCSAG_SUB == p.POCSAG_SUB &&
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

int TAlarmList::count_locked(const TDoubleTest& test, const TAlarmData& probe, const QDateTime& now) const {
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(), [&](const PAlarmData& r) {
        return r && is_hit(test, *r, probe, now);
    }));
}

int TAlarmList::count_doubles(const TDoubleTest& test, const TAlarmData& probe, const QDateTime& now) const {
    QMutexLocker lock(&m_lock);
    return count_locked(test, probe, now);
}

int TAlarmList::add_unless_double(const TDoubleTest& test, PAlarmData record, const QDateTime& now) {
    QMutexLocker lock(&m_lock);
    const int hits = count_locked(test, *record, now);
    if (hits == 0)
        m_records.push_back(std::move(record));
    return hits;
}

void TAlarmList::add(PAlarmData record) {
    QMutexLocker lock(&m_lock);
    m_records.push_back(std::move(record));
}

int TAlarmList::remove_expired(int ttl_seconds, const QDateTime& now) {
    QMutexLocker lock(&m_lock);
    const auto before = m_records.size();
    std::erase_if(m_records,
                  [&](const PAlarmData& r) { return !r || r->AlarmZeit.addSecs(ttl_seconds) < now; });
    return static_cast<int>(before - m_records.size());
}

void TAlarmList::clear() {
    QMutexLocker lock(&m_lock);
    m_records.clear();
}

int TAlarmList::size() const {
    QMutexLocker lock(&m_lock);
    return static_cast<int>(m_records.size());
}

std::vector<PAlarmData> TAlarmList::snapshot() const {
    QMutexLocker lock(&m_lock);
    return m_records;
}
