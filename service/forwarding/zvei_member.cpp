// ZVEI forwarding: the on-demand recording of the alarm, the link filter and one request per
// active link row.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/text/delphi_text.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"

bool TApiForwarding::alarm_zvei_to_api(const TZVEI_API_QueueObject& zvei) {
    const int zveiid = zvei.Fzveiid;
    ctx_.writelog(QStringLiteral("alarm_zvei_to_api:[%1]").arg(zveiid));
    // The record switch is read once, so every row of this call follows the same choice.
    const bool record = ctx_.settings()->alarm.record;
    QString recording;
    const auto start_recording = [&](const QList<QVariantMap>& rows) {
        // The recording starts before any filter runs: one per call, only when a link exists.
        if (rows.isEmpty() || !record)
            return;
        // The name joins the ZVEI id and the current time to the millisecond, e.g. id 42 gives
        // "zvei-42-" followed by 17 digits.
        recording =
            QStringLiteral("zvei-%1-%2")
                .arg(QString::number(zveiid), ctx_.now().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
        ctx_.writelog(QStringLiteral("Aufzeichung ZVEI:[%1]").arg(recording));
        // Without the hook no recording starts, yet the name is still logged and given to the
        // unfiltered rows.
        if (hooks_.start_recording_ondemand)
            hooks_.start_recording_ondemand(recording, 0);
    };
    const auto per_row = [&](const QVariantMap& row) -> std::unique_ptr<TBVHTTP_QueueObject> {
        const QString nachricht = column_text(row, "NACHRICHT");
        const TStatusLine line{.ds = dsZVEI, .app = zvei.Frequestapp, .shown = nachricht};
        // A FILTER of only whitespace counts as none, so that row takes the recording path.
        if (!delphi_trim(column_text(row, "FILTER")).isEmpty()) {
            ctx_.writelog(QStringLiteral("Filter aktiv"));
            // The current FMS status is listed before the filter is checked.
            list_current_fms_status();
            if (!alarm_filter_check(column_text(row, "FILTER"))) {
                ctx_.writelog(QStringLiteral("Filter, ohne Ergebnis!"));
                // Returning nullptr gives no request for this row.
                return nullptr;
            }
            // A filtered link carries no recording.
            return group_alarm_request(ctx_, row, nachricht, line, nachricht);
        }
        // Each unfiltered row notes the recording under its own APIKEY, so one recording can
        // appear several times.
        if (record)
            audio_files_.add(
                {.Fapikey = column_text(row, "APIKEY"), .Faudiofilename = recording, .Fdate = ctx_.now()});
        auto item = group_alarm_request(ctx_, row, nachricht, line, nachricht);
        // With recording off, the name stays empty and so does Finternal_ident.
        item->Finternal_ident = recording;
        return item;
    };
    return forward_link_rows(ctx_,
                             {QStringLiteral("alarm_zvei_to_api"), QStringLiteral("api_zvei"),
                              QStringLiteral("ZVEIID"), zveiid, true, zvei.Fjournal},
                             per_row, start_recording);
}
