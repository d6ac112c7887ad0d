// SDS intake and search.
#include "service/intake/sds/sds_intake.h"

#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/alarm_records.h"
#include "service/intake/telegram_accept.h"

#include <exception>

// Stamps the record with ctx_.now() at the moment of the call, so the intake's record carries the
// reception time and each record built in the search carries the search time.
PAlarmData TSdsIntake::sds_record(const TSdsFields& sds) const {
    return sds_alarm_record(sds, ctx_.now());
}

// Order matters: the reception log is written before the double test so that doubles reach it too,
// and the queue item is built only after alarm_double has accepted the record.
void TSdsIntake::alarm_sds_add(const QString& service, const QString& protocol,
                               const QString& calling_identity, const QString& calling_identity_type,
                               const QString& called_identity, const QString& called_identity_type,
                               const QString& text, TRequestApp requestapp) {
    if (ctx_.debug_level() > 3)
        ctx_.writelog(
            QStringLiteral("alarm_sds_add service:[%1] protocol:[%2] calling/Absender:[%3] type:[%4] "
                           "called/Empfänger:[%5] type:[%6] text:[%7]")
                .arg(service, protocol, calling_identity, calling_identity_type, called_identity,
                     called_identity_type, text));
    const TSdsFields sds{
        service, protocol, calling_identity, calling_identity_type, called_identity, called_identity_type,
        text};
    // This is the record that alarm_double adds to the alarm list; its AlarmZeit serves both as
    // the logged reception time and as the reference time of the double test.
    const PAlarmData record = sds_record(sds);
    // Every received SDS goes to the reception log, doubles included.
    ctx_.reception_log().insert_sds(service, calling_identity_type, calling_identity, called_identity_type,
                                    called_identity, text, record->AlarmZeit);

    if (alarm_double(ctx_, TDoubleKind::SDS, record, record->AlarmZeit,
                     QStringLiteral("Doppelalarm (ignoriert)")))
        return;
    // The queue item gets a copy of the record, not the shared pointer, so changes to the item's
    // record leave the listed one untouched. The empty journal ref means there is no read row, so
    // accept_telegram writes its own row while the pipeline is open.
    accept_telegram(ctx_,
                    TSDS_QueueObject{{.Fservice = service,
                                      .Fprotocol = protocol,
                                      .Fcalling_identity = calling_identity,
                                      .Fcalling_identity_type = calling_identity_type,
                                      .Fcalled_identity = called_identity,
                                      .Fcalled_identity_type = called_identity_type,
                                      .Ftext = text},
                                     requestapp,
                                     std::make_shared<TAlarmData>(*record)},
                    TJournalRef{},
                    QStringLiteral("OK SDS Alarm:[%1][%2][%3][%4][%5][%6]")
                        .arg(service, calling_identity, calling_identity_type, called_identity,
                             called_identity_type, text),
                    ctx_.queues().SDS_Queue);
}

// No matching row is not an error: the loop simply runs zero times and true is returned.
bool TSdsIntake::alarm_sds_search(const TSDS_QueueObject& item) {
    const QString& service = item.Fservice;
    const QString& protocol = item.Fprotocol;
    const QString& calling_identity = item.Fcalling_identity;
    const QString& calling_identity_type = item.Fcalling_identity_type;
    const QString& called_identity = item.Fcalled_identity;
    const QString& called_identity_type = item.Fcalled_identity_type;
    const QString& text = item.Ftext;
    const int debug = ctx_.debug_level();
    if (debug > 0)
        ctx_.writelog(QStringLiteral("alarm_sds_search:[%1][%2][%3][%4][%5][%6][%7]")
                          .arg(service, protocol, calling_identity, calling_identity_type, called_identity,
                               called_identity_type, text));
    // Bundled once and shared by every row, so each row's action-list item builds its record from
    // the same seven fields.
    const TSdsFields sds{
        service, protocol, calling_identity, calling_identity_type, called_identity, called_identity_type,
        text};
    // A NULL column reads as the empty text, which only an empty field equals.
    const TSearchRows rows(ctx_,
                           QStringLiteral("SELECT * FROM sds\n"
                                          "WHERE (IFNULL([SERVICE],'')=:SERVICE OR [SERVICE]='*')\n"
                                          "AND (IFNULL([PROTOCOL],'')=:PROTOCOL OR [PROTOCOL]='*')\n"
                                          "AND (IFNULL([CALLING_IDENTITY],'')=:CALLING_IDENTITY "
                                          "OR [CALLING_IDENTITY]='*')\n"
                                          "AND (IFNULL([CALLING_IDENTITY_TYPE],'')=:CALLING_IDENTITY_TYPE "
                                          "OR [CALLING_IDENTITY_TYPE]='*')\n"
                                          "AND (IFNULL([CALLED_IDENTITY],'')=:CALLED_IDENTITY "
                                          "OR [CALLED_IDENTITY]='*')\n"
                                          "AND (IFNULL([CALLED_IDENTITY_TYPE],'')=:CALLED_IDENTITY_TYPE "
                                          "OR [CALLED_IDENTITY_TYPE]='*')\n"
                                          "AND AKTIV<>0 ORDER BY ID"),
                           {{QStringLiteral("SERVICE"), service},
                            {QStringLiteral("PROTOCOL"), protocol},
                            {QStringLiteral("CALLING_IDENTITY"), calling_identity},
                            {QStringLiteral("CALLING_IDENTITY_TYPE"), calling_identity_type},
                            {QStringLiteral("CALLED_IDENTITY"), called_identity},
                            {QStringLiteral("CALLED_IDENTITY_TYPE"), called_identity_type}},
                           QStringLiteral("!!! alarm_sds_search %1"));
    // Nothing has been queued before this point, so a retry after a failed read cannot produce
    // duplicate items.
    if (!rows)
        return false;
    if (debug > 0)
        ctx_.writelog(QStringLiteral("alarm_sds_search Anzahl:[%1]").arg(rows.size()));
    // The query returns rows in ID order, so the items of several matching rows are queued in
    // ascending row ID.
    for (const QVariantMap& row : rows) {
        // A row whose handling fails is logged; the other rows of the telegram still run.
        try {
            sds_search_row(row, item, sds);
        } catch (const std::exception& e) {
            ctx_.writelog(QStringLiteral("!!! alarm_sds_search ") + QString::fromUtf8(e.what()));
        }
    }
    return true;
}

// Dispatches on TYP: 0 queues an alarm-API item and an action-list item; 1 forwards the text as a
// status and queues an action-list item, but only when STATUS is "*" or equals the text.
void TSdsIntake::sds_search_row(const QVariantMap& row, const TSDS_QueueObject& item, const TSdsFields& sds) {
    const int id = row.value(QStringLiteral("ID")).toInt();
    const int typ = row.value(QStringLiteral("TYP")).toInt();
    const QString status = row.value(QStringLiteral("STATUS")).toString();
    const QString bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    if (ctx_.debug_level() > 3)
        ctx_.writelog(QStringLiteral("alarm_sds_search result:[%1][%2][%3][%4]")
                          .arg(QString::number(id), QString::number(typ), status, bezeichnung));
    // Each call runs sds_record anew, so the action-list item's record is stamped at search time,
    // not with the intake record's time.
    const auto action_list = [&] {
        ctx_.queues().ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("SDS"),
                                             .Falarmfromid = id,
                                             .Ftext = sds.text,
                                             .FAlarmData = sds_record(sds)});
    };
    switch (typ) {
    case 0:
        ctx_.writelog(QStringLiteral("=> verarbeite Alarm:[%1]").arg(bezeichnung));
        {
            // The API item starts from the whole queue item via follow_on; the row then adds its
            // ID, TYP and STATUS.
            TSDS_API_QueueObject api = follow_on(item, TSDS_API_QueueObject{item});
            api.Fsdsid = id;
            api.Ftyp = typ;
            api.Fstatus = status;
            api.Frequestapp = item.Frequestapp;
            ctx_.queues().SDS_API_Queue.push(std::move(api));
        }
        action_list();
        break;
    case 1:
        ctx_.writelog(QStringLiteral("=> verarbeite Status:[%1]").arg(bezeichnung));
        // The comparison is exact and case-sensitive: STATUS "3" accepts only the text "3", so
        // "03" or "3 " returns here with neither a forward nor an action-list item.
        if (status != QLatin1String("*") && status != sds.text) {
            ctx_.writelog(QStringLiteral("SDS-Status Aktion nicht vorhanden"));
            return;
        }
        ctx_.writelog(QStringLiteral("SDS-Status Update remote"));
        // The forward runs before the action-list item is queued and carries the queue item's
        // journal reference.
        forwarding_.alarm_sds_status_to_api(id, sds.text, QStringLiteral("0"), asUnknown, item.Fjournal);
        action_list();
        break;
    // Any other TYP is ignored, with no log line and no queue item.
    default:
        break;
    }
}
