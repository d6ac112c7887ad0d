// SDS forwarding: one request per active link row, its message taken through text processing
// when the link names a configuration, and the coordinates of the incident.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/text/delphi_text.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"
#include "service/forwarding/request_parts.h"

// Queues one group-alarm request per active api_sds link of the SDS row; a failure logs "!!!
// alarm_sds_to_api <message>", and the return value follows forward_link_rows.
bool TApiForwarding::alarm_sds_to_api(const TSDS_API_QueueObject& sds) {
    const int sdsid = sds.Fsdsid;
    const QString& text = sds.Ftext;
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_sds_to_api:[%1]").arg(sdsid));
    return forward_link_rows(
        ctx_,
        {QStringLiteral("alarm_sds_to_api"), QStringLiteral("api_sds"), QStringLiteral("SDSID"), sdsid, false,
         sds.Fjournal},
        [&](const QVariantMap& row) {
            // A text of blanks only takes "[TEXT]" out of the message.
            const QString inserted = delphi_trim(text).isEmpty() ? QString() : text;
            // Filled in the order shown, so text put in by the calling identity is scanned for the
            // later two placeholders, while the inserted SDS text is scanned by none.
            const QString message = fill_placeholders(
                column_text(row, "NACHRICHT"), {{QLatin1String("[CALLINGIDENT]"), sds.Fcalling_identity},
                                                {QLatin1String("[CALLEDIDENT]"), sds.Fcalled_identity},
                                                {QLatin1String("[TEXT]"), inserted}});
            // Unlike POCSAG, the send line shows the filled message, and the default "Alarm -> ["
            // prefix leaves only "SDS" as the alarm source.
            auto item = group_alarm_request(ctx_, row, message,
                                            {.ds = dsSDS, .app = sds.Frequestapp, .shown = message}, message);
            // A missing or NULL TEXTVERARBEITUNGID reads as 0 and so takes the standard branch.
            sds_text_and_coordinates(*item, row.value(QStringLiteral("TEXTVERARBEITUNGID")).toInt(), message,
                                     text);
            return item;
        });
}

void TApiForwarding::sds_text_and_coordinates(TBVHTTP_QueueObject& item, int textverarbeitungid,
                                              const QString& message, const QString& text) {
    // Without a text hook every lookup returns a default-constructed result.
    const auto from_text = [this](const QString& source) {
        return hooks_.coordinates_from_text ? hooks_.coordinates_from_text(source) : TCoordinateFind{};
    };
    TCoordinateFind find;
    // Standard branch: the filled message goes out unchanged, and coordinates come from the raw
    // SDS text, not from the message.
    if (textverarbeitungid < 1) {
        item.Fnachricht = message;
        ctx_.writelog(QStringLiteral("Koordinaten nutze (Standard) Text:[%1]").arg(text));
        find = from_text(text);
        if (!find.found)
            ctx_.writelog(QStringLiteral("keine Koordinaten gefunden"));
    } else {
        // Without a text-processing hook a default result is used, so every mapped field below is
        // filled from it.
        const Ttextverarbeitung_result r =
            hooks_.textverarbeitung_get_nachricht
                ? hooks_.textverarbeitung_get_nachricht(message, textverarbeitungid)
                : Ttextverarbeitung_result{};
        // Each mapped field overwrites what group_alarm_request set, including Fnachricht, even
        // when the result leaves it empty.
        item.Fnachricht = r.nachricht;
        item.Fstichwort = r.zuordnung_stichwort;
        item.Fschlagwort = r.zuordnung_schlagwort;
        item.Fzusatz = r.zuordnung_zusatz;
        item.Fort = r.zuordnung_ort;
        item.Fstrasse = r.zuordnung_strasse;
        item.Fhsnr = r.zuordnung_hsnr;
        item.Fplz = r.zuordnung_plz;
        item.Fobjekt = r.zuordnung_objekt;
        item.Fplannummer = r.zuordnung_plannummer;
        item.Fmitteiler = r.zuordnung_mitteiler;
        item.Fbemerkung = r.zuordnung_bemerkung;
        item.Feinsatzmittel = r.zuordnung_einsatzmittel;
        item.Feinsatznummer = r.zuordnung_einsatznummer;
        // Fraw gets the received text, while Fnachricht gets the processed message.
        item.Fraw = text;
        // Returning here skips the coordinate step, so Flat and Flong keep whatever the item
        // already held.
        if (!r.use_coordinates) {
            ctx_.writelog(QStringLiteral("Koordinaten deaktiviert"));
            ctx_.writelog(QStringLiteral("Koordinaten entfernen"));
            return;
        }
        // Sources in priority order: the mapped coordinate text, then the GK pair (chosen when its
        // x alone is non-empty), then the raw SDS text.
        if (!r.zuordnung_koordinaten.isEmpty()) {
            ctx_.writelog(QStringLiteral("Koordinaten nutze Zuordnung:[%1]").arg(r.zuordnung_koordinaten));
            find = from_text(r.zuordnung_koordinaten);
        } else if (!r.zuordnung_koordinaten_gk_x.isEmpty()) {
            ctx_.writelog(QStringLiteral("Koordinaten nutze GK xy Zuordnung:[%1][%2]")
                              .arg(r.zuordnung_koordinaten_gk_x, r.zuordnung_koordinaten_gk_y));
            // Without a GK hook, find stays default-constructed.
            if (hooks_.coordinates_from_gk)
                find = hooks_.coordinates_from_gk(r.zuordnung_koordinaten_gk_x, r.zuordnung_koordinaten_gk_y);
        } else {
            ctx_.writelog(QStringLiteral("Koordinaten nutze Text:[%1]").arg(text));
            find = from_text(text);
        }
    }
    // Reached by both branches; coordinates are written only when the lookup reports found.
    if (find.found) {
        item.Flat = find.latitude;
        item.Flong = find.longitude;
        ctx_.writelog(QStringLiteral("Koordinaten gefunden Latitude:[%1] Longitude:[%2]")
                          .arg(find.latitude, find.longitude));
    }
}
