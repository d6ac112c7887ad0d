/*
 * Builds the shared alarm records that the intakes put into the alarm list, one factory per
 * telegram kind, each setting the raise time and source through new_alarm_record.
 * replayed_alarm_record maps a journal telegram variant onto the same factories. It passes the
 * time the telegram was first accepted instead of a new time, so the double test sees the replayed
 * record with its original age.
 */
#include "service/intake/alarm_records.h"

#include "common/text/delphi_text.h"

#include <type_traits>

namespace {

// A record of one source, raised at `at`; the caller fills in the telegram's fields.
PAlarmData new_alarm_record(TDataSource source, const QDateTime& at) {
    auto record = std::make_shared<TAlarmData>();
    record->AlarmZeit = at;
    record->DataSource = source;
    return record;
}

} // namespace

PAlarmData zvei_alarm_record(const QString& zvei, const QString& sirene, const QDateTime& at) {
    auto record = new_alarm_record(dsZVEI, at);
    record->ZVEI = zvei;
    record->ZVEI_SIRENE = sirene;
    return record;
}

PAlarmData fms_kennung_alarm_record(const QString& kennung, const QString& status, const QString& richtung,
                                    const QString& text, const QDateTime& at) {
    auto record = new_alarm_record(dsFMS, at);
    record->FMS_KENNUNG = kennung;
    record->FMS_STATUS = status;
    record->FMS_RICHTUNG = richtung;
    record->FMS_TEXT = text;
    return record;
}

PAlarmData fms_issi_alarm_record(const QString& issi, const QString& status, const QDateTime& at) {
    auto record = new_alarm_record(dsFMS, at);
    record->FMS_ISSI = issi;
    record->FMS_STATUS = status;
    return record;
}

PAlarmData sds_alarm_record(const TSdsFields& sds, const QDateTime& at) {
    auto record = new_alarm_record(dsSDS, at);
    record->SDS_SERVICE = sds.service;
    record->SDS_PROTOCOL = sds.protocol;
    record->SDS_CALLING_IDENTITY = sds.calling_identity;
    record->SDS_CALLING_IDENTITY_TYPE = sds.calling_identity_type;
    record->SDS_CALLED_IDENTITY = sds.called_identity;
    record->SDS_CALLED_IDENTITY_TYPE = sds.called_identity_type;
    record->SDS_TEXT = sds.text;
    return record;
}

PAlarmData telnet_alarm_record(const QString& identifier, const QString& text, const QDateTime& at) {
    auto record = new_alarm_record(dsTELNET, at);
    record->TELNET_IDENTIFIER = identifier;
    record->TELNET_TEXT = text;
    return record;
}

PAlarmData replayed_alarm_record(const TJournalTelegram& telegram, const QDateTime& accepted) {
    return std::visit(
        [&](const auto& t) -> PAlarmData {
            using T = std::decay_t<decltype(t)>;
            // if constexpr picks one branch per variant alternative at compile time, so only that
            // alternative's fields are used.
            if constexpr (std::is_same_v<T, TZVEI_QueueObject>) {
                return zvei_alarm_record(t.Fzvei, t.Fsirene, accepted);
            } else if constexpr (std::is_same_v<T, TFMS_QueueObject>) {
                // The dispatcher takes an item with an ISSI for one of the ISSI intake.
                if (!delphi_trim(t.Fissi).isEmpty())
                    return fms_issi_alarm_record(t.Fissi, t.Fstatus, accepted);
                return fms_kennung_alarm_record(t.Fkennung, t.Fstatus, t.Frichtung, t.Ftext, accepted);
            } else if constexpr (std::is_same_v<T, TSDS_QueueObject>) {
                // The braces fill TSdsFields by position, so this order has to match its members'
                // order.
                return sds_alarm_record({t.Fservice, t.Fprotocol, t.Fcalling_identity,
                                         t.Fcalling_identity_type, t.Fcalled_identity,
                                         t.Fcalled_identity_type, t.Ftext},
                                        accepted);
            } else {
                // Any other alternative yields no record; callers must test for nullptr.
                return nullptr;
            }
        },
        telegram);
}
