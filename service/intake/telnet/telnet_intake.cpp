// Telnet-source intake and search.
#include "service/intake/telnet/telnet_intake.h"

#include "service/core/alarms/alarm_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/alarm_records.h"

#include <QMutexLocker>
#include <exception>

// The record and the search use the identifier and text exactly as given; nothing here trims or
// checks them, so an empty identifier still takes part in the double test and the search.
void TTelnetIntake::alarm_telnet_add(const QString& identifier, const QString& text) {
    if (ctx_.debug_level() > 1)
        ctx_.writelog(QStringLiteral("alarm_telnet_add:[%1] [%2]").arg(identifier, text));
    const QDateTime now = ctx_.now();
    // The double test is built from the configured double-alarm timeout, so only an earlier telnet
    // entry within that window makes this call a double.
    const TDoubleTest test{TDoubleKind::TELNET, ctx_.settings()->alarm_doppel_timeout(), false};
    // One step under the list's lock: two consoles triggering the same text raise one alarm.
    if (ctx_.alarm_list().add_unless_double(test, telnet_alarm_record(identifier, text, now), now) > 0) {
        // A positive result from add_unless_double means a matching entry was found, so no record
        // is added and the search does not run.
        ctx_.writelog(QStringLiteral("Doppelalarm (ignoriert):%1 [%2]").arg(identifier, text));
        return;
    }
    ctx_.writelog(QStringLiteral("OK Alarm:") + identifier);
    // The search's result is dropped here: a failure has already been logged inside
    // alarm_telnet_search.
    alarm_telnet_search(identifier, text);
}

bool TTelnetIntake::alarm_telnet_search(const QString& identifier, const QString& text) {
    // Any exception from the query, the forwarding or the queues stops here, so the console thread
    // goes on; the database lock taken in search is released by unwinding before the message is
    // logged.
    try {
        search(identifier, text);
        return true;
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_telnet_search ") + QString::fromUtf8(e.what()));
    } catch (...) {
        ctx_.writelog(QStringLiteral("!!! alarm_telnet_search ") + QStringLiteral("unbekannter Fehler"));
    }
    return false;
}

void TTelnetIntake::search(const QString& identifier, const QString& text) {
    ctx_.writelog(QStringLiteral("alarm_telnet_search:[%1] [%2]").arg(identifier, text));
    // The web log entry is written before the database lock is taken, so it also appears when the
    // query fails.
    ctx_.web_log().insert_webdata(dsTELNET, QStringLiteral("TELNET [%1][%2]").arg(identifier, text), false,
                                  asUnknown);
    TDM_service& dm = ctx_.database();
    // The console thread's own connection, under the database lock for the query and its rows.
    QMutexLocker db(&dm.db_lock());
    const QList<QVariantMap> rows =
        dm.query(QStringLiteral("SELECT * FROM telnet\nWHERE [IDENTIFIER]=:IDENTIFIER\nAND AKTIV<>0"),
                 {{QStringLiteral("IDENTIFIER"), identifier}});
    // The IOW setting is read once, so every row of this call sees the same value.
    const bool iow = ctx_.settings()->iow.aktiv;
    for (const QVariantMap& row : rows) {
        // A row that test_row_update takes over is skipped entirely: no alarm record, no
        // forwarding and no queue entry.
        if (test_row_update(ctx_, row, checkevent_update_))
            continue;
        const int id = row.value(QStringLiteral("ID")).toInt();
        ctx_.writelog(QStringLiteral("normaler Alarm"));
        const QString regex = row.value(QStringLiteral("REGEX")).toString().trimmed();
        bool forward = true;
        // An empty REGEX forwards the row unconditionally; otherwise check_regex on the raw text
        // decides.
        if (!regex.isEmpty()) {
            ctx_.writelog(QStringLiteral("regex:[%1]").arg(regex));
            forward = check_regex(text, regex);
            ctx_.writelog(forward ? QStringLiteral("regex erfolgreich")
                                  : QStringLiteral("regex nicht erfolgreich"));
        }
        if (forward) {
            // Each matching row adds its own record with a fresh time, so two rows for one
            // identifier give two records.
            ctx_.alarm_list().add(telnet_alarm_record(identifier, text, ctx_.now()));
            forwarding_.alarm_telnet_to_api(id, text);
        }
        // With the pipeline closed the row is still recorded and forwarded, but neither queue
        // receives it.
        if (!ctx_.pipeline_open())
            continue;
        // Both queue entries carry source "TELNET" and the row's ID; only the action-list entry
        // also gets the text.
        if (iow)
            ctx_.queues().IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("TELNET"), .Falarmfromid = id});
        ctx_.queues().ACTIONLIST_Queue.push(
            {.Falarmfrom = QStringLiteral("TELNET"), .Falarmfromid = id, .Ftext = text});
    }
}
