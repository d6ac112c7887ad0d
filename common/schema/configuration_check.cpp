/*
 * Decides whether an existing file may be handed to the migration, and raises TDatabaseRefused
 * when it may not. The file must be a non-empty file that opens read-only as SQLite, lists at
 * least one configuration table and passes quick_check. check_existing_configuration tests the
 * file on disk, then inspect opens a private read-only connection and runs the table test before
 * quick_check. quick_check runs on the calling thread while a second thread waits out the limit
 * and interrupts SQLite. missing_configuration_tables is a separate test on an already open
 * connection against the fixed table list.
 */
#include "common/schema/configuration_check.h"

#include "common/schema/sql_data.h"
#include "common/schema/sqlite_connection.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

const QStringList& configuration_tables() {
    static const QStringList tables{QStringLiteral("zvei"), QStringLiteral("pocsag"), QStringLiteral("fms"),
                                    QStringLiteral("api_keys")};
    return tables;
}

namespace {

// Names are lowercased, so the comparison with the lowercase configuration_tables() does not
// depend on how a table was spelt when it was created.
QStringList table_names(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        throw TDatabaseError(QStringLiteral("%1 [table list]").arg(sql_error_text(query.lastError())));
    QStringList present;
    while (query.next())
        present << query.value(0).toString().toLower();
    return present;
}

// Whether any table of `present` is one of the configuration's: tabellenversion or a table of the
// scripts (sources, links, lists).
bool holds_configuration_table(const QStringList& present) {
    const TScriptSet& scripts = admin_script_set();
    for (const QString& table : present)
        if (table == QLatin1String("tabellenversion") || scripts.has_table(table))
            return true;
    return false;
}

QString refusal(const QString& file, const QString& reason) {
    return QStringLiteral("Datenbankdatei [%1] %2: wird nicht verändert").arg(file, reason);
}

// SQLite's quick_check, ended by sqlite3_interrupt once `limit` has passed: the first lines of its
// findings, empty when the file passed or the check was ended at the limit.
QString quick_check(const QSqlDatabase& db, const QString& file,
                    const std::function<void(const QString&)>& log, std::chrono::milliseconds limit) {
    sqlite3* handle = sqlite_handle(db);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> ended{false};
    // Waits until `limit` passes or `done` is set. Only a timeout with a handle present interrupts
    // the query and marks the check as ended.
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, limit, [&] { return done; }) && handle) {
            ended = true;
            sqlite3_interrupt(handle);
        }
    });
    QElapsedTimer timer;
    timer.start();
    QStringList findings;
    QString error;
    {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA quick_check(3)"))) {
            while (query.next())
                findings << query.value(0).toString();
        }
        if (query.lastError().isValid())
            error = sql_error_text(query.lastError());
    }
    const qint64 took = timer.elapsed();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    watch.join();
    if (ended) {
        log(QStringLiteral("!! DB quick_check [%1] nach %2 ms beendet, Datei ungeprüft").arg(file).arg(took));
        return {};
    }
    // A file that passes yields exactly one row, "ok". Any other rows, or an error, count as
    // damage; quick_check(3) returns at most three rows.
    if (error.isEmpty() && findings == QStringList{QStringLiteral("ok")}) {
        log(QStringLiteral("DB quick_check [%1] ok (%2 ms)").arg(file).arg(took));
        return {};
    }
    // One line: SQLite's findings may hold line ends of their own.
    QString found = error.isEmpty() ? findings.join(QStringLiteral("; ")) : error;
    found.replace(QLatin1Char('\n'), QStringLiteral("; "));
    log(QStringLiteral("!!! DB quick_check [%1] Fehler [%2] (%3 ms)").arg(file, found).arg(took));
    return found;
}

// Why the file cannot be taken as a configuration, or an empty text.
QString inspect(const QString& file, const std::function<void(const QString&)>& log,
                std::chrono::milliseconds limit) {
    const QString name = unique_connection_name(QStringLiteral("bv_check"));
    QString reason;
    {
        // Opened as a URI with mode=ro and the read-only flag, so inspecting the file never
        // creates or writes it. A busy file is waited on for up to five seconds.
        QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            reason = QStringLiteral("kann nicht geöffnet werden (%1)").arg(sql_error_text(db.lastError()));
        } else {
            try {
                if (!holds_configuration_table(table_names(db))) {
                    reason = QStringLiteral("ist keine Konfiguration, sie enthält keine ihrer Tabellen");
                } else {
                    const QString damage = quick_check(db, file, log, limit);
                    if (!damage.isEmpty())
                        reason = QStringLiteral("ist beschädigt (%1)").arg(damage);
                }
            } catch (const TDatabaseError& e) {
                reason = QStringLiteral("ist keine lesbare Datenbank (%1)").arg(e.message());
            }
            db.close();
        }
    }
    remove_sqlite_connection(name);
    return reason;
}

} // namespace

// Example: a database holding only ZVEI and api_keys yields pocsag and fms.
QStringList missing_configuration_tables(const QSqlDatabase& db) {
    const QStringList present = table_names(db);
    QStringList missing;
    for (const QString& table : configuration_tables())
        if (!present.contains(table))
            missing << table;
    return missing;
}

void check_existing_configuration(const QString& file, const std::function<void(const QString&)>& log,
                                  std::chrono::milliseconds limit) {
    const QFileInfo info(file);
    // isFile is false both for a missing path and for a directory. An empty file is refused before
    // SQLite would open it as an empty database.
    if (!info.isFile())
        throw TDatabaseRefused(refusal(file, QStringLiteral("ist keine Datei")));
    if (info.size() == 0)
        throw TDatabaseRefused(refusal(file, QStringLiteral("ist leer")));
    // Wraps the caller's log so that an empty function may be passed.
    const auto write = [&log](const QString& line) {
        if (log)
            log(line);
    };
    const QString reason = inspect(file, write, limit);
    if (!reason.isEmpty())
        throw TDatabaseRefused(refusal(file, reason));
}
