// POCSAG forwarding: one alarm-API request per active link of the matched pocsag row.
#include "service/forwarding/pocsag/pocsag_forwarding.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/pocsag/pocsag_koordinaten_check.h"
#include "service/forwarding/pocsag/pocsag_request_parts.h"

#include <QMutexLocker>
#include <exception>

bool TPocsagForwarding::alarm_pocsag_to_api(int ricid, const QString& ric, const QString& sub,
                                            const QString& text, TRequestApp requestapp) {
    const auto s = ctx_.settings();
    const int debug = ctx_.debug_level();
    const TLogCallback log = [this](const QString& line) { ctx_.writelog(line); };
    if (debug > 0)
        ctx_.writelog(QStringLiteral("alarm_pocsag_to_api:[%1][%2][%3][%4]")
                          .arg(QString::number(ricid), ric, sub, text));
    int queued = 0;
    try {
        // The database lock is held for the query and its whole row loop; queue and list locks
        // are taken inside it, never the other way round. Any non-zero AKTIV counts as active.
        QMutexLocker db_lock(&ctx_.database().db_lock());
        const QList<QVariantMap> rows = ctx_.database().query(
            QStringLiteral("SELECT * FROM api_pocsag WHERE POCSAGID=:POCSAGID AND AKTIV<>0 ORDER BY ID"),
            {{QStringLiteral("POCSAGID"), ricid}});
        const TZeilenzuweisung zeilen{s->pocsag.zeilentrenner_bezeichnung, s->pocsag.zeile_strasse,
                                      s->pocsag.zeile_ort, debug};
        for (const QVariantMap& row : rows) {
            const QString apikey = row.value(QStringLiteral("APIKEY")).toString();
            const QString kuerzel = row.value(QStringLiteral("GRUPPENKUERZEL")).toString();
            const QString nachricht = row.value(QStringLiteral("NACHRICHT")).toString();
            const QString message = fill_pocsag_message(nachricht, ric, sub, text);

            ctx_.web_log().insert_webdata(dsPOCSAG,
                                          QStringLiteral("Alarm [%1][%2] -> [%3] [%4] [%5]")
                                              .arg(ric, sub, customer_number(apikey), kuerzel, message),
                                          false, requestapp);

            auto item = std::make_unique<TBVHTTP_QueueObject>();
            item->Fdelay = request_delay(row.value(QStringLiteral("DELAY")).toInt(), s->http_delay(), log);
            if (debug > 0)
                ctx_.writelog(
                    QStringLiteral("Alarm senden:%1|%2|%3").arg(customer_number(apikey), kuerzel, nachricht));
            item->Faction = apiTriggerGroupAlarm;
            item->Fapi_key = apikey;
            item->Fgruppenkuerzel = kuerzel;
            item->Fnachricht = message;
            item->Fversion = ctx_.file_version();
            item->Fsendername = s->traffic.sendername;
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
            if (check_POCSAG_Koordinaten(lat, lon)) {
                ctx_.writelog(QStringLiteral("erweitere um Koordinaten Lat:[%1] Long:[%2]").arg(lat, lon));
                item->Flat = lat;
                item->Flong = lon;
            }
            ctx_.queues().BVHTTP_Queue.enqueue(std::move(item));
            ++queued;
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_pocsag_to_api ") + QString::fromLocal8Bit(e.what()));
        // Nothing queued yet: the dispatcher may run the step again without doubling a request.
        return queued > 0;
    }
    return true;
}

bool TPocsagForwarding::check_POCSAG_Koordinaten(QString& lat, QString& lon) {
    return check_pocsag_koordinaten(
        koordinaten_, ctx_.now(), ctx_.debug_level(), [this](const QString& line) { ctx_.writelog(line); },
        lat, lon);
}
