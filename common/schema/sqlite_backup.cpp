/*
 * Copies a SQLite database with the online backup API. The source is opened read-only with a 5 s
 * busy time-out, and the copy is written into target plus ".part". Only after the whole copy
 * succeeds is target removed and the part file renamed over it. Every error goes through fail,
 * which fills the optional message and returns false.
 */
#include "common/schema/sqlite_backup.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// One sqlite3 connection, closed on every path.
struct TSqliteFile {
    sqlite3* db = nullptr;
    ~TSqliteFile() { close(); }
    void close() {
        sqlite3_close(db);
        db = nullptr;
    }
};

// db is null when no connection handle exists; then only the generic text of the result code is
// available.
QString sqlite_message(sqlite3* db, int rc) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

bool sqlite_backup_file(const QString& source, const QString& target, QString* error) {
    if (!QFile::exists(source))
        return fail(error, QStringLiteral("Datei nicht vorhanden"));
    const QString part = target + QStringLiteral(".part");
    // A leftover part file is removed first, so the backup always writes into a fresh file.
    QFile::remove(part);
    {
        TSqliteFile from;
        int rc =
            sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            return fail(error, sqlite_message(from.db, rc));
        sqlite3_busy_timeout(from.db, 5000);
        TSqliteFile to;
        rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &to.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return fail(error, sqlite_message(to.db, rc));
        sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
        if (!backup)
            return fail(error, sqlite_message(to.db, SQLITE_ERROR));
        do {
            // -1 copies all remaining pages in one step. A busy or locked source is retried after
            // 50 ms, and OK also loops; any other result, normally DONE, ends the loop.
            rc = sqlite3_backup_step(backup, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(50);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            const QString reason = sqlite_message(to.db, rc);
            // The destination connection is closed before the part file is removed, so no open
            // handle remains on it.
            to.close();
            QFile::remove(part);
            return fail(error, reason);
        }
    }
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return fail(error, QStringLiteral("umbenennen nach [%1] fehlgeschlagen").arg(target));
    }
    return true;
}
