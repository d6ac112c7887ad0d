// The ZVEI link filter: an operator's SQL statement, run on the service's connection only when
// SQLite reports it as a read-only query.
#include "common/schema/sqlite_connection.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/link_rows.h"

#include <QMutexLocker>
#include <exception>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

struct TStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

[[noreturn]] void raise_sqlite(sqlite3* db) {
    throw std::runtime_error(sqlite3_errmsg(db));
}

// Rows of one statement that reads only. Anything else (a write, a schema change, a transaction
// or attach statement, more than one statement) raises without having run.
int count_query_rows(TDM_service& database, const QString& sql) {
    QMutexLocker db_lock(&database.db_lock());
    sqlite3* db = sqlite_handle(database.connection());
    if (!db)
        throw std::runtime_error("keine SQLite-Verbindung");
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, &tail) != SQLITE_OK)
        raise_sqlite(db);
    const std::unique_ptr<sqlite3_stmt, TStatementFinalizer> statement(raw);
    if (!statement)
        return 0; // only blanks or comments
    const QByteArray rest = QByteArray(tail).trimmed();
    if (!rest.isEmpty() && rest != ";")
        throw std::runtime_error("Filter mit mehr als einer Anweisung");
    // Transaction and attach statements count as read-only to SQLite but return no columns.
    if (!sqlite3_stmt_readonly(statement.get()) || sqlite3_column_count(statement.get()) == 0)
        throw std::runtime_error("Filter ist keine lesende Abfrage");
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        ++rows;
    if (rc != SQLITE_DONE)
        raise_sqlite(db);
    return rows;
}

} // namespace

void TApiForwarding::list_current_fms_status() {
    try {
        QMutexLocker db_lock(&ctx_.database().db_lock());
        const QList<QVariantMap> rows =
            ctx_.database().query(QStringLiteral("SELECT * FROM FMS ORDER BY ID"));
        for (const QVariantMap& row : rows)
            ctx_.writelog(QStringLiteral("%1: [%2][%3]")
                              .arg(column_text(row, "BEZEICHNUNG"), column_text(row, "KENNUNG"),
                                   column_text(row, "CURRENTSTATUS")));
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! list_current_fms_status [%1]").arg(QString::fromUtf8(e.what())));
    }
}

bool TApiForwarding::alarm_filter_check(const QString& FilterSQL) {
    ctx_.writelog(QStringLiteral("alarm_filter_check"));
    int rows = 0;
    try {
        rows = count_query_rows(ctx_.database(), FilterSQL);
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!! alarm_filter_check Fehler:[") + QString::fromUtf8(e.what()) +
                      QStringLiteral("]"));
        rows = 0;
    }
    ctx_.writelog(QStringLiteral("Filter Count:[%1]").arg(rows));
    return rows > 0;
}
