/*
 * Finds, for a source row, its active action lists and hands every item of each list to the
 * executor's sink. alarm_actionlist_to_api queries the links in link order and calls
 * alarm_actionlist per list; that one queries the list's items by REIHENFOLGE and passes type,
 * parameter, text and record to the sink under sink_mutex_, which set_executor also takes. Both
 * catch std::exception, log it and return true in every case.
 */
#include "service/forwarding/actionlist/actionlist_selection.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"

#include <exception>

void TActionListSelection::set_executor(TActionItemSink sink) {
    // The same lock guards the hand-over loop, so a sink is never replaced while a list's items
    // are being passed to it.
    std::lock_guard lock(sink_mutex_);
    sink_ = std::move(sink);
}

// The record travels as a shared pointer: it is released when the last item carrying it has
// run (or been dropped), or when the request ends here without an item.
bool TActionListSelection::alarm_actionlist_to_api(const TACTIONLIST_QueueObject& item) {
    const QString& alarmfrom = item.Falarmfrom;
    const int alarmfromid = item.Falarmfromid;
    const QString& text = item.Ftext;
    const PAlarmData& AlarmData = item.FAlarmData;
    ctx_.writelog(
        QStringLiteral("alarm_actionlist_to_api:[%1][%2][%3]").arg(alarmfrom).arg(alarmfromid).arg(text));
    try {
        // Only links with AKTIV not zero are read, in api_actionlist.ID order; the id is bound as
        // its decimal text.
        const QList<QVariantMap> links = ctx_.database().query(
            QStringLiteral("SELECT api_actionlist.*, actionlist.BEZEICHNUNG FROM api_actionlist, "
                           "actionlist WHERE ALARMFROM=:ALARMFROM AND ALARMFROMID=:ALARMFROMID "
                           "AND api_actionlist.AKTIV<>0 AND ACTIONLISTID=actionlist.ID "
                           "ORDER BY api_actionlist.ID"),
            {{QStringLiteral("ALARMFROM"), alarmfrom},
             {QStringLiteral("ALARMFROMID"), QString::number(alarmfromid)}});
        for (const QVariantMap& link : std::as_const(links)) {
            const QString name = link.value(QStringLiteral("BEZEICHNUNG")).toString();
            ctx_.writelog(QStringLiteral("Alarm ACTIONLIST: [%1]").arg(name));
            // Each list gets its web-log entry before any of its items is handed over.
            ctx_.web_log().insert_webdata(dsACTIONLIST, name, false, asUnknown);
            // alarm_actionlist catches its own exceptions, so a failing list does not stop the
            // lists after it.
            alarm_actionlist(link.value(QStringLiteral("ACTIONLISTID")).toInt(), text, AlarmData);
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_actionlist_to_api [%1]").arg(QString::fromUtf8(e.what())));
    }
    return true;
}

bool TActionListSelection::alarm_actionlist(int actionlistid, const QString& text,
                                            const PAlarmData& AlarmData) {
    ctx_.writelog(QStringLiteral("alarm_actionlist:[%1]").arg(actionlistid));
    try {
        const QList<QVariantMap> items = ctx_.database().query(
            QStringLiteral("SELECT actionitem.* FROM actionitem, actionlist2item "
                           "WHERE actionlist2item.ACTIONITEMID=actionitem.ID "
                           "AND actionlist2item.ACTIONLISTID=:ACTIONLISTID ORDER BY REIHENFOLGE ASC"),
            {{QStringLiteral("ACTIONLISTID"), actionlistid}});
        // Held across the whole list, so its items reach the sink together and in REIHENFOLGE
        // order.
        std::lock_guard lock(sink_mutex_);
        for (const QVariantMap& item : items) {
            const int typ = item.value(QStringLiteral("TYP")).toInt();
            const QString parameter = item.value(QStringLiteral("PARAMETER")).toString();
            ctx_.writelog(QStringLiteral("Alarm ACTIONITEM: [%1][%2][%3]")
                              .arg(item.value(QStringLiteral("BEZEICHNUNG")).toString())
                              .arg(typ)
                              .arg(parameter));
            // Without a sink the item has only been logged above and is skipped.
            if (sink_)
                sink_(typ, parameter, text, AlarmData);
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! alarm_actionlist [%1]").arg(QString::fromUtf8(e.what())));
    }
    return true;
}
