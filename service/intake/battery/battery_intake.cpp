/*
 * Turns the power-supply watcher's events into battery alarms. On-battery maps to type -10,
 * on-power to -20, and a discharge level that is a whole ten from 10 to 90 maps to that level;
 * charge events are only logged. alarm_battery_search writes the type's text to the web log, reads
 * the active battery rows for that type under the database lock and hands each row's ID with the
 * text to the forwarding.
 */
#include "service/intake/battery/battery_intake.h"

#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"

#include <exception>

QString battery_typ_text(int typ) {
    if (typ == -10)
        return QStringLiteral("Batteriebetrieb");
    if (typ == -20)
        return QStringLiteral("Netzbetrieb");
    // For example, 45 or 100 returns an empty text.
    if (typ >= 10 && typ <= 90 && typ % 10 == 0)
        return QStringLiteral("%1% Ladung").arg(typ);
    return {};
}

void TBatteryIntake::battery_onbattery() {
    ctx_.writelog(QStringLiteral("=> onbattery"));
    alarm_battery_search(-10);
}

void TBatteryIntake::battery_onpower() {
    ctx_.writelog(QStringLiteral("=> onpower"));
    alarm_battery_search(-20);
}

void TBatteryIntake::battery_charge(int charge) {
    ctx_.writelog(QStringLiteral("=> charge [%1]").arg(charge));
}

void TBatteryIntake::battery_discharge(int charge) {
    ctx_.writelog(QStringLiteral("=> discharge [%1]").arg(charge));
    // A level such as 35 or 100 is only logged and raises no search.
    if (charge >= 10 && charge <= 90 && charge % 10 == 0)
        alarm_battery_search(charge);
}

void TBatteryIntake::alarm_battery_search(int typ) {
    try {
        const QString text = battery_typ_text(typ);
        ctx_.writelog(QStringLiteral("OK alarm_battery_search: [%1]=>[%2]").arg(typ).arg(text));
        ctx_.web_log().insert_webdata(dsBATTERY, text, false, asUnknown);
        QList<QVariantMap> rows;
        {
            TDM_service& dm = ctx_.database();
            // The lock is released at the end of this block, before forwarding begins.
            QMutexLocker db(&dm.db_lock());
            rows = dm.query(QStringLiteral("SELECT * FROM battery\nWHERE AKTIV<>0\nAND TYP=:TYP"),
                            {{QStringLiteral("TYP"), typ}});
        }
        for (const QVariantMap& row : std::as_const(rows)) {
            forwarding_.alarm_battery_to_api(row.value(QStringLiteral("ID")).toInt(), text);
        }
    } catch (const std::exception& e) {
        // Exceptions from the query or the forwarding end here, so the watcher's event never
        // propagates them.
        ctx_.writelog(QStringLiteral("!!! alarm_battery_search ") + QString::fromUtf8(e.what()));
    }
}
