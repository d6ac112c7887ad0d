/*
 * Loads the supervised test-alarm rows of three tables into the pipeline's check-event list, and
 * on each timer pass raises the alarm of every entry that the list hands back as due. load reads a
 * table's active rows under the database lock and adds each one with its ID, check interval and
 * retry wait, all stamped with one pipeline-clock time. tmr_checkeventTimer passes each due entry
 * to raise, which pushes onto the API and IOW_Out_Queue queues or calls the forwarding for HTTP
 * triggers. qualify_search copies the active qualify rows out under the lock and forwards each one
 * after releasing it.
 */
#include "service/intake/checkevent/checkevent_supervision.h"

#include "common/text/exception_text.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"

#include <exception>

namespace {

// Zero-padded day, month, four-digit year, then 24-hour time, for the log lines of raise.
QString date_time_text(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

void TCheckEventSupervision::load(const char* table, int ds) {
    // The table name gives the loader's name, for example "pocsag" gives get_checkevents_pocsag,
    // which is used in the debug, count and failure lines.
    const QString name = QStringLiteral("get_checkevents_%1").arg(QLatin1String(table));
    try {
        if (ctx_.debug_level() > 2)
            ctx_.writelog(name);
        TDM_service& dm = ctx_.database();
        // The database lock stays held for the whole loop, including every checkevent_add call.
        QMutexLocker db(&dm.db_lock());
        // Only rows with AKTIV non-zero and a positive CHECKINTERVAL are supervised. A row with
        // interval 0 is never added.
        const QList<QVariantMap> rows = dm.query(QStringLiteral("SELECT * FROM %1\n"
                                                                "WHERE AKTIV<>0\n"
                                                                "AND CHECKINTERVAL>0")
                                                     .arg(QLatin1String(table)));
        // The count line is written at every debug level, unlike the name line above it.
        ctx_.writelog(QStringLiteral("%1:[%2]").arg(name).arg(rows.size()));
        // One timestamp is shared by all rows of this table, so they all start counting from the
        // same moment.
        const QDateTime now = ctx_.now();
        for (const QVariantMap& row : rows)
            ctx_.checkevent_list().checkevent_add(static_cast<TDataSource>(ds),
                                                  row.value(QStringLiteral("ID")).toInt(),
                                                  row.value(QStringLiteral("CHECKINTERVAL")).toInt(),
                                                  row.value(QStringLiteral("CHECKRETRYWAIT")).toInt(), now);
    } catch (...) {
        // A failure partway through keeps the entries already added for this table.
        ctx_.writelog(QStringLiteral("!!! %1 [%2]").arg(name, exception_text(std::current_exception())));
    }
}

void TCheckEventSupervision::get_checkevents_pocsag() {
    load("pocsag", dsPOCSAG);
}
void TCheckEventSupervision::get_checkevents_zvei() {
    load("zvei", dsZVEI);
}
void TCheckEventSupervision::get_checkevents_httptrigger() {
    load("httptrigger", dsHTTPTRIGGER);
}

// Each loader catches its own failure, so a failing table does not keep the later ones from
// loading.
void TCheckEventSupervision::load_checkevents() {
    get_checkevents_pocsag();
    get_checkevents_zvei();
    get_checkevents_httptrigger();
}

void TCheckEventSupervision::raise(const TCheckEventObject& e) {
    const QDateTime now = ctx_.now();
    ctx_.writelog(
        QStringLiteral("letzter Check:[%1] [%2]").arg(date_time_text(e.LastCheck)).arg(e.CheckInterval));
    ctx_.writelog(
        QStringLiteral("letzter Alarm:[%1] [%2]").arg(date_time_text(e.LastAlarm)).arg(e.CheckRetryWait));
    TServiceQueues& queues = ctx_.queues();
    // ZVEI and POCSAG each queue an API request with an unknown requesting app plus an IOW output
    // switch named after the source. An HTTP trigger only forwards with empty text and pushes no
    // IOW item. Any other source gets only the two log lines.
    switch (e.DataSource) {
    case dsZVEI:
        ctx_.writelog(QStringLiteral("auslösen CheckEvent ZVEI ") + date_time_text(now));
        queues.ZVEI_API_Queue.push({.Fzveiid = e.ID, .Frequestapp = asUnknown});
        queues.IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("ZVEI"), .Falarmfromid = e.ID});
        break;
    case dsPOCSAG:
        ctx_.writelog(QStringLiteral("auslösen CheckEvent POCSAG ") + date_time_text(now));
        queues.POCSAG_API_Queue.push({.Fricid = e.ID, .Frequestapp = asUnknown});
        queues.IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("POCSAG"), .Falarmfromid = e.ID});
        break;
    case dsHTTPTRIGGER:
        ctx_.writelog(QStringLiteral("auslösen CheckEvent HTTPTrigger ") + date_time_text(now));
        forwarding_.alarm_httptrigger_to_api(e.ID, QString());
        break;
    default:
        break;
    }
}

void TCheckEventSupervision::tmr_checkeventTimer() {
    try {
        // The due entries are taken (and their alarm time set) under the list's lock; they are
        // raised after it, since the forwarding takes the database lock.
        for (const TCheckEventObject& e : ctx_.checkevent_list().take_due(ctx_.now()))
            raise(e);
    } catch (...) {
        // A throw from one raise ends the pass, so the entries taken after it are not raised in
        // this pass.
        ctx_.writelog(
            QStringLiteral("!!! tmr_checkeventTimer [%1]").arg(exception_text(std::current_exception())));
    }
}

void TCheckEventSupervision::qualify_search() {
    try {
        QList<QVariantMap> rows;
        {
            TDM_service& dm = ctx_.database();
            QMutexLocker db(&dm.db_lock());
            // The rows are copied out inside the block, so the lock is released before any
            // qualify_to_api call.
            rows = dm.query(QStringLiteral("SELECT * FROM qualify\n"
                                           "WHERE AKTIV<>0"));
        }
        if (ctx_.debug_level() > 2)
            ctx_.writelog(QStringLiteral("qualify_search:[%1]").arg(rows.size()));
        // One forwarding per active row. A missing or non-numeric ID reads as 0.
        for (const QVariantMap& row : rows)
            forwarding_.qualify_to_api(row.value(QStringLiteral("ID")).toInt());
    } catch (...) {
        ctx_.writelog(
            QStringLiteral("!!! qualify_search [%1]").arg(exception_text(std::current_exception())));
    }
}
