// POCSAG forwarding: one alarm-API request per active link of the matched pocsag row.
#include "service/forwarding/pocsag/pocsag_forwarding.h"

#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/link_rows.h"
#include "service/forwarding/pocsag/pocsag_koordinaten_check.h"
#include "service/forwarding/pocsag/pocsag_request_parts.h"

bool TPocsagForwarding::alarm_pocsag_to_api(const TPOCSAG_API_QueueObject& pocsag) {
    const int ricid = pocsag.Fricid;
    const QString& ric = pocsag.Fric;
    const QString& sub = pocsag.Fsub;
    const QString& text = pocsag.Ftext;
    const auto s = ctx_.settings();
    const int debug = ctx_.debug_level();
    // Log route handed to the line assignment, which writes only when its own debug level is
    // positive.
    const TLogCallback log = [this](const QString& line) { ctx_.writelog(line); };
    if (debug > 0)
        ctx_.writelog(QStringLiteral("alarm_pocsag_to_api:[%1][%2][%3][%4]")
                          .arg(QString::number(ricid), ric, sub, text));
    // Built once from the settings snapshot and reused for every link row.
    const TZeilenzuweisung zeilen{s->pocsag.zeilentrenner_bezeichnung, s->pocsag.zeile_strasse,
                                  s->pocsag.zeile_ort, debug};
    // The lambda captures by reference, and forward_link_rows calls it before returning, so the
    // locals it uses are still alive; error_in_brackets false gives "!!! alarm_pocsag_to_api
    // <message>".
    return forward_link_rows(
        ctx_,
        {QStringLiteral("alarm_pocsag_to_api"), QStringLiteral("api_pocsag"), QStringLiteral("POCSAGID"),
         ricid, false, pocsag.Fjournal},
        [&](const QVariantMap& row) {
            const QString nachricht = column_text(row, "NACHRICHT");
            const QString message = fill_pocsag_message(nachricht, ric, sub, text);
            // The status line shows the filled message after the prefix "Alarm [ric][sub] -> [",
            // while the send line shows the unfilled template.
            auto item = group_alarm_request(ctx_, row, message,
                                            {.ds = dsPOCSAG,
                                             .app = pocsag.Frequestapp,
                                             .prefix = QStringLiteral("Alarm [%1][%2] -> [").arg(ric, sub),
                                             .shown = message},
                                            nachricht);
            // When the assignment is on, Fort and Fstrasse are overwritten even if the text yields
            // no matching line, which leaves them empty.
            if (s->pocsag.zeilentrenner_aktiv) {
                QString ort;
                QString strasse;
                check_POCSAG_Zeilenzuweisung(ort, strasse, text, zeilen, log);
                ctx_.writelog(QStringLiteral("Zeilenzuweisung Ort:[%1] Strasse:[%2]").arg(ort, strasse));
                item->Fort = ort;
                item->Fstrasse = strasse;
            }
            QString lat;
            QString lon;
            // Looked up again for each row; when nothing matches, Flat and Flong keep what
            // group_alarm_request left.
            if (check_POCSAG_Koordinaten(lat, lon)) {
                ctx_.writelog(QStringLiteral("erweitere um Koordinaten Lat:[%1] Long:[%2]").arg(lat, lon));
                item->Flat = lat;
                item->Flong = lon;
            }
            return item;
        });
}

// Binds the shared coordinates list, the pipeline clock and the log to the template check; lat and
// lon are written only on success.
bool TPocsagForwarding::check_POCSAG_Koordinaten(QString& lat, QString& lon) {
    return check_pocsag_koordinaten(
        koordinaten_, ctx_.now(), ctx_.debug_level(), [this](const QString& line) { ctx_.writelog(line); },
        lat, lon);
}
