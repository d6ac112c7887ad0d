/*
 * Reads the IDENTIFIER column of table telnet while holding the database lock for the whole query,
 * so no other user of the shared connection runs a statement in between. Any failure is logged and
 * the identifiers collected up to that point are returned.
 */
#include "service/host/consoles/telnet_identifiers.h"

#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

QStringList get_telnet_identifiers(TDM_service& db, const TLogCallback& log, int debug_level) {
    QStringList identifiers;
    if (debug_level > 2)
        log(QStringLiteral("get_telnet_identifiers"));
    try {
        QMutexLocker lock(&db.db_lock());
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM telnet ORDER BY IDENTIFIER")))
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            identifiers << q.value(QStringLiteral("IDENTIFIER")).toString();
        // q.next() also returns false when a fetch fails, so the error is checked after the loop
        // to tell a failure apart from the end of the rows.
        if (q.lastError().isValid())
            throw std::runtime_error(q.lastError().text().toStdString());
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! get_telnet_identifiers [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    return identifiers;
}
