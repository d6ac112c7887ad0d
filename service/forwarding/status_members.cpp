// The FMS forwarding steps and the two vehicle-status steps (FMS and SDS): a status request
// reports a vehicle's status instead of raising an alarm.
#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/text/delphi_text.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"
#include "service/forwarding/request_parts.h"

namespace {

// The vehicle-status request of one link row (no group, message or sender name).
std::unique_ptr<TBVHTTP_QueueObject> status_request(TPipelineContext& ctx, const QVariantMap& row,
                                                    const QString& status, const QString& richtung) {
    // Fills the fields both status steps share; the FMS step adds ISSI and the SDS step adds DELAY
    // to the returned request.
    auto item = std::make_unique<TBVHTTP_QueueObject>();
    item->Faction = apiFMS;
    item->Fapi_key = column_text(row, "APIKEY");
    item->Ffms_kennung = column_text(row, "KENNUNG");
    item->Ffms_opta = column_text(row, "OPTA");
    item->Ffms_status = status;
    item->Ffms_richtung = richtung;
    item->Fversion = ctx.file_version();
    return item;
}

} // namespace

// The status-page text of an SDS vehicle status: a KENNUNG of eight zeros is left out, an empty
// OPTA is left out (the latter wins when both hold).
static QString sds_status_page_text(const QString& kdnr, const QString& kennung, const QString& opta,
                                    const QString& status) {
    // The OPTA test comes first, so an empty OPTA keeps even an eight-zero KENNUNG. For example,
    // KENNUNG "00000000" with OPTA "  " gives "Status -> [kdnr] [00000000] [status]". delphi_trim
    // makes a whitespace-only OPTA count as empty.
    if (delphi_trim(opta).isEmpty())
        return QStringLiteral("Status -> [%1] [%2] [%3]").arg(kdnr, kennung, status);
    if (kennung == QLatin1String("00000000"))
        return QStringLiteral("Status -> [%1] [%2] [%3]").arg(kdnr, opta, status);
    return QStringLiteral("Status -> [%1] [%2] [%3] [%4]").arg(kdnr, kennung, opta, status);
}

bool TApiForwarding::alarm_fms_to_api(int fmsid, const QString& kennung, const QString& text,
                                      const TJournalRef& journal) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_fms_to_api:[%1][%2]").arg(QString::number(fmsid), text));
    // The lambda builds the request for one link row of api_fms whose FMSID matches;
    // forward_link_rows reads the rows and takes what the lambda returns.
    return forward_link_rows(
        ctx_,
        {QStringLiteral("alarm_fms_to_api"), QStringLiteral("api_fms"), QStringLiteral("FMSID"), fmsid, true,
         journal},
        [&](const QVariantMap& row) {
            // Each row fills its own NACHRICHT. For example, "Alarm [KENNUNG]: [TEXT]" with
            // kennung "1234" and text "Brand" becomes "Alarm 1234: Brand".
            const QString message =
                fill_placeholders(column_text(row, "NACHRICHT"),
                                  {{QLatin1String("[KENNUNG]"), kennung}, {QLatin1String("[TEXT]"), text}});
            // The one filled message serves as the request text, as the dsFMS status-page line and
            // as the last argument.
            return group_alarm_request(ctx_, row, message, {.ds = dsFMS, .app = asUnknown, .shown = message},
                                       message);
        });
}

bool TApiForwarding::alarm_fms_status_to_api(int fmsid, const QString& kennung, const QString& status,
                                             const QString& richtung, const TJournalRef& journal) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_fms_status_to_api:[%1][%2][%3]")
                          .arg(QString::number(fmsid), kennung, status));
    return forward_link_rows(
        ctx_,
        {QStringLiteral("alarm_fms_status_to_api"), QStringLiteral("api_fms"), QStringLiteral("FMSID"), fmsid,
         true, journal},
        [&](const QVariantMap& row) {
            const QString apikey = column_text(row, "APIKEY");
            const QString row_kennung = column_text(row, "KENNUNG");
            const QString opta = column_text(row, "OPTA");
            // Unlike the SDS step, the FMS status-page line always shows all four fields, even an
            // empty OPTA or an eight-zero KENNUNG.
            ctx_.web_log().insert_webdata(dsFMS,
                                          QStringLiteral("Status -> [%1] [%2] [%3] [%4]")
                                              .arg(customer_number(apikey), row_kennung, opta, status),
                                          false, asUnknown);
            if (ctx_.debug_level() > 0)
                ctx_.writelog(QStringLiteral("Status senden: %1|%2|%3|%4")
                                  .arg(customer_number(apikey), row_kennung, opta, status));
            // The vehicle status of an FMS link waits for nothing: its DELAY is not read.
            auto item = status_request(ctx_, row, status, richtung);
            // Only the FMS status carries the row's ISSI.
            item->Ffms_issi = column_text(row, "ISSI");
            return item;
        });
}

bool TApiForwarding::alarm_sds_status_to_api(const TSDS_API_QueueObject& item) {
    // A queued SDS item carries no direction, so richtung goes on empty.
    return alarm_sds_status_to_api(item.Fsdsid, item.Fstatus, QString(), item.Frequestapp, item.Fjournal);
}

bool TApiForwarding::alarm_sds_status_to_api(int sdsid, const QString& status, const QString& richtung,
                                             TRequestApp requestapp, const TJournalRef& journal) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_sds_status_to_api:[%1]").arg(sdsid));
    // Same row lookup as the FMS steps, but on api_sds by SDSID and with false in place of true.
    return forward_link_rows(
        ctx_,
        {QStringLiteral("alarm_sds_status_to_api"), QStringLiteral("api_sds"), QStringLiteral("SDSID"), sdsid,
         false, journal},
        [&](const QVariantMap& row) {
            // The customer number taken from APIKEY appears both on the status page and in the
            // debug line.
            const QString kdnr = customer_number(column_text(row, "APIKEY"));
            const QString kennung = column_text(row, "KENNUNG");
            const QString opta = column_text(row, "OPTA");
            ctx_.web_log().insert_webdata(dsSDS, sds_status_page_text(kdnr, kennung, opta, status), false,
                                          requestapp);
            auto item = status_request(ctx_, row, status, richtung);
            // request_delay combines the row's DELAY with the global HTTP delay and reports
            // through writelog; a missing DELAY column reads as 0.
            item->Fdelay =
                request_delay(row.value(QStringLiteral("DELAY")).toInt(), ctx_.settings()->http_delay(),
                              [this](const QString& line) { ctx_.writelog(line); });
            if (ctx_.debug_level() > 0)
                ctx_.writelog(QStringLiteral("Status senden: %1|%2|%3|%4|%5")
                                  .arg(kdnr, kennung, opta, status, richtung));
            return item;
        });
}

bool TApiForwarding::qualify_to_api(int qualifyid) {
    // This step logs only above debug level 2, not above 0 as the others do.
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("qualify_to_api:[%1]").arg(qualifyid));
    // The settings are read once, before any row, and each row's request takes its sender name
    // from them.
    const auto s = ctx_.settings();
    // This descriptor gives no flag and no journal, so forward_link_rows uses its defaults for
    // them.
    return forward_link_rows(ctx_,
                             {QStringLiteral("qualify_to_api"), QStringLiteral("api_qualify"),
                              QStringLiteral("QUALIFYID"), qualifyid},
                             [&](const QVariantMap& row) {
                                 auto item = std::make_unique<TBVHTTP_QueueObject>();
                                 item->Faction = apiQualify;
                                 item->Fapi_key = column_text(row, "APIKEY");
                                 item->Fversion = ctx_.file_version();
                                 // Both hooks are optional: without them the request carries an
                                 // empty OS version and 0 required updates.
                                 item->Fosversion = hooks_.osversion ? hooks_.osversion() : QString();
                                 item->Fsendername = s->traffic.sendername;
                                 item->Frequired_updates =
                                     hooks_.required_updates ? hooks_.required_updates() : 0;
                                 return item;
                             });
}
