// MQTT intake and matching.
#include "service/intake/mqtt/mqtt_intake.h"

#include "service/core/database/tdm_service.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/intake/mqtt/mqtt_compare.h"

#include <QMutexLocker>
#include <exception>

void TMqttIntake::mqtt_dataevent(const QString& topic, const QString& text) {
    ctx_.writelog(QStringLiteral("MQTT data: [%1][%2]").arg(topic, text));
    // Every message gets a web-log entry, even when the pipeline is closed and it is never queued.
    ctx_.web_log().insert_webdata(dsMQTT, QStringLiteral("[%1] -> [%2]").arg(topic, text), false, asMQTT);
    alarm_mqtt_add(topic, text);
}

void TMqttIntake::alarm_mqtt_add(const QString& topic, const QString& text) {
    // While the pipeline is closed the message is dropped without a log line. When it is open, the
    // item is wrapped by journaled before it is queued.
    if (ctx_.pipeline_open())
        ctx_.queues().MQTT_Queue.push(journaled(ctx_, TMQTT_QueueObject{.Ftopic = topic, .Ftext = text}));
}

bool TMqttIntake::alarm_mqtt_search(const TMQTT_QueueObject& item) {
    try {
        search(item);
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_mqtt_search [%1]").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        // Exceptions not derived from std::exception are caught too, so the dispatcher never sees
        // a throw from here.
        ctx_.writelog(QStringLiteral("!!! alarm_mqtt_search [%1]").arg(QStringLiteral("unbekannter Fehler")));
    }
    // The result is true on failure as well, so the item is always removed from the queue.
    return true;
}

void TMqttIntake::search(const TMQTT_QueueObject& item) {
    const QString& topic = item.Ftopic;
    const QString& text = item.Ftext;
    // The debug level is read once, and the row loop's log lines follow that one value.
    const int debug = ctx_.debug_level();
    if (debug > 0)
        ctx_.writelog(QStringLiteral("alarm_mqtt_search [%1][%2]").arg(topic, text));
    TDM_service& dm = ctx_.database();
    // The database lock is held for the query and its row loop (before any queue lock). The
    // topic is compared as the column compares it (without regard to case).
    QMutexLocker db(&dm.db_lock());
    // The topic goes in as a bound parameter, and rows with AKTIV 0 never come back.
    const QList<QVariantMap> rows =
        dm.query(QStringLiteral("SELECT * FROM mqtt WHERE TOPIC=:TOPIC AND AKTIV<>0"),
                 {{QStringLiteral("TOPIC"), topic}});
    for (const QVariantMap& row : rows) {
        if (debug > 2)
            ctx_.writelog(QStringLiteral("alarm_mqtt_search:[%1]")
                              .arg(row.value(QStringLiteral("BEZEICHNUNG")).toString()));
        if (!row_matches(row.value(QStringLiteral("TYP")).toInt(),
                         row.value(QStringLiteral("COMPARETYP")).toInt(),
                         row.value(QStringLiteral("COMPAREVALUE")).toString(), text))
            continue;
        const int id = row.value(QStringLiteral("ID")).toInt();
        // The pipeline state is tested again for each row: if it closes during the loop, the rows
        // after that point queue nothing.
        if (!ctx_.pipeline_open())
            continue;
        // The API item is tied to the queued item through follow_on. The action-list item below is
        // pushed as a plain object.
        ctx_.queues().MQTT_API_Queue.push(
            follow_on(item, TMQTT_API_QueueObject{.Fmqttid = id, .Ftopic = topic, .Ftext = text}));
        ctx_.queues().ACTIONLIST_Queue.push(
            {.Falarmfrom = QStringLiteral("MQTT"), .Falarmfromid = id, .Ftext = text});
    }
}

bool TMqttIntake::row_matches(int typ, int comparetyp, const QString& comparevalue, const QString& text) {
    const bool verbose = ctx_.debug_level() > 2;
    const QString op = mqtt_operand_name(comparetyp);
    if (typ == mqttString) {
        // These "prüfe Daten" lines are written at every debug level; only the comparison-name
        // lines need a level above 2.
        ctx_.writelog(QStringLiteral("=> prüfe Daten String:[%1]").arg(comparevalue));
        if (verbose && (comparetyp == mqttEqual || comparetyp == mqttNotEqual))
            ctx_.writelog(QStringLiteral("alarm_mqtt_search String Compare:[%1]").arg(op));
    } else if (typ == mqttInteger) {
        // The log shows the values as parsed, so a non-numeric payload appears as 0.
        ctx_.writelog(QStringLiteral("=> prüfe Daten Integer:[%1]=>[%2]")
                          .arg(mqtt_integer(comparevalue))
                          .arg(mqtt_integer(text)));
        if (verbose && !op.isEmpty())
            ctx_.writelog(QStringLiteral("alarm_mqtt_search Integer Compare:[%1]").arg(op));
    }
    // The log lines above never change the result; only mqtt_matches decides.
    return mqtt_matches(typ, comparetyp, comparevalue, text);
}
