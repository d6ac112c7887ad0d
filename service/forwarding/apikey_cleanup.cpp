/*
 * Removes every row of one API key from the tables in apikey_link_tables, one table at a time.
 * Each table is handled under the database lock, and every table gets its own log lines.
 * delete_db_all_apikey drives delete_db_table_apikey and logs each table's text and the count it
 * returns.
 */
#include "service/forwarding/apikey_cleanup.h"

#include "common/alarmapi/api_key_masking.h"

#include <QMutexLocker>
#include <exception>

int delete_db_table_apikey(TDM_service& db, const TApiKeyLinkTable& table, const QString& apikey,
                           const TLogCallback& log) {
    const QString routine = QString::fromUtf8(table.routine);
    log(QStringLiteral("%1:[%2]").arg(routine, customer_number(apikey)));
    try {
        QMutexLocker lock(&db.db_lock());
        // A table of an optional group that this station never created holds no rows of the key.
        const QList<QVariantMap> found =
            db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=:NAME"),
                     {{QStringLiteral("NAME"), QString::fromUtf8(table.table)}});
        if (found.isEmpty())
            return 0;
        // The table name comes from the fixed list and is placed in the statement text, since it
        // cannot be bound; the key itself is bound. The result is exec's count of deleted rows.
        return db.exec(
            QStringLiteral("DELETE FROM %1 WHERE APIKEY=:APIKEY").arg(QString::fromUtf8(table.table)),
            {{QStringLiteral("APIKEY"), apikey}});
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! %1 [%2]").arg(routine, QString::fromLocal8Bit(e.what())));
        return -1;
    }
}

void delete_db_all_apikey(TDM_service& db, const QString& apikey, const TLogCallback& log) {
    for (const TApiKeyLinkTable& table : apikey_link_tables) {
        log(QString::fromUtf8(table.log_text));
        log(QStringLiteral("Anzahl: [%1]").arg(delete_db_table_apikey(db, table, apikey, log)));
    }
}
