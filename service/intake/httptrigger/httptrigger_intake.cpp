/*
 * Turns an HTTP-trigger token into forwarded alarms. The data event takes the two characters at
 * offsets 4 and 5 of the token as the number. The search reads the active `httptrigger` rows for
 * that number under the database lock and forwards each row through the forwarding object, except
 * the rows that test_row_update consumes. The data event catches and logs any exception and then
 * answers false.
 */
#include "service/intake/httptrigger/httptrigger_intake.h"

#include "service/core/database/tdm_service.h"
#include "service/core/forwarding/alarm_forwarding.h"
#include "service/core/pipeline_context.h"
#include "service/intake/alarm_helpers.h"

#include <exception>

bool THttpTriggerIntake::httptriggerserver_dataevent(const QString& token) {
    try {
        // For "port07" the number is "07"; a token of four characters or fewer gives an empty
        // number, and one of five characters gives a single character.
        const QString number = token.mid(4, 2);
        ctx_.writelog(QStringLiteral("HTTPTriggerServer [%1] => [%2]").arg(token, number));
        return alarm_httptrigger_add(number);
    } catch (const std::exception& e) {
        ctx_.writelog(
            QStringLiteral("!!! httptriggerserver_dataevent [%1]").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        ctx_.writelog(
            QStringLiteral("!!! httptriggerserver_dataevent [%1]").arg(QStringLiteral("unbekannter Fehler")));
    }
    return false;
}

bool THttpTriggerIntake::alarm_httptrigger_add(const QString& number) {
    return alarm_httptrigger_search(number);
}

bool THttpTriggerIntake::alarm_httptrigger_search(const QString& number) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_httptrigger_search [%1]").arg(number));
    TDM_service& dm = ctx_.database();
    // The database lock is held for the query and its row loop (before any queue lock).
    QMutexLocker db(&dm.db_lock());
    const QList<QVariantMap> rows =
        dm.query(QStringLiteral("SELECT * FROM httptrigger WHERE PORT=:PORT AND AKTIV<>0"),
                 {{QStringLiteral("PORT"), number}});
    // Starts true, so no matching rows also answers true. A failed forwarding makes the result
    // false, but the loop still forwards the remaining rows.
    bool ok = true;
    for (const QVariantMap& row : rows) {
        if (ctx_.debug_level() > 2)
            ctx_.writelog(QStringLiteral("alarm_httptrigger_search:[%1]")
                              .arg(row.value(QStringLiteral("BEZEICHNUNG")).toString()));
        // A test trigger shows that the path works and raises no alarm.
        if (test_row_update(ctx_, row, checkevent_update_))
            continue;
        const int id = row.value(QStringLiteral("ID")).toInt();
        if (!forwarding_.alarm_httptrigger_to_api(id, number))
            ok = false;
    }
    return ok;
}
