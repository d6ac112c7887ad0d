/*
 * Runs SQL on a database file and reads back what is stored there, through the sqlite3 C interface
 * and Qt file access, so tests can check the result on disk. Each call opens its own read-write
 * connection and closes it before returning, so calls share no state and may run while another
 * connection holds the file. rows is the base for one, versions, user_tables, schema, columns and
 * index_columns, which parse or pass on its '|'-joined lines. SQLite failures come out as
 * std::runtime_error carrying SQLite's message and the SQL text. admin_log_lines reads plain text
 * files only.
 */
#pragma once

// Small helpers that inspect a database file through SQLite's own interface, independent of the
// code under test.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

#include "tests/support/qt_print.h"

namespace schema_test {

// Runs `sql` on `file` and returns every row, columns joined by '|', NULL written as "<null>".
inline QStringList rows(const QString& file, const QString& sql) {
    // The handle starts null so sqlite3_close below is harmless if opening never produced one.
    sqlite3* db = nullptr;
    // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE, so a missing file is an error here rather
    // than a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle must still
        // be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.toStdString());
    }
    // Waits up to 5000 ms on a lock held by another connection instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    // Kept in a named array so the pointer given to sqlite3_prepare_v2 stays valid during the
    // call.
    const QByteArray text = sql.toUtf8();
    // With a null tail pointer only the first statement of `sql` is compiled and any later ones
    // are ignored; exec runs text with several statements.
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(msg + " in " + sql.toStdString());
    }
    int rc;
    // rc keeps the last step result so the loop's end can be told apart from an error below.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // sqlite3_column_text gives a null pointer for NULL, so NULL is written as "<null>" to
            // keep it apart from empty text: a row (1, NULL, 'a') becomes "1|<null>|a".
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                cols << QStringLiteral("<null>");
            else
                cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
        out << cols.join(QLatin1Char('|'));
    }
    // The message is copied before finalize and close, after which it can no longer be read from
    // the handle.
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Thrown only after the statement and connection are released, so a failing query leaks
    // neither.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(msg + " in " + sql.toStdString());
    return out;
}

inline void exec(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    // sqlite3_exec runs every statement in the text in order and stops at the first one that
    // fails; earlier ones stay applied.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // err stays null on success, and a std::string cannot be built from a null pointer.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(msg + " in " + sql.toStdString());
}

inline QString one(const QString& file, const QString& sql) {
    const QStringList r = rows(file, sql);
    // Only the first row counts; a query with no rows gives a null QString.
    return r.isEmpty() ? QString() : r.first();
}

// Table name -> VERSION of tabellenversion.
inline QMap<QString, int> versions(const QString& file) {
    QMap<QString, int> out;
    // "zvei|3" gives key "zvei" and value 3; a NULL version ("<null>") or non-numeric text becomes
    // 0, and a repeated table name keeps its last row.
    for (const QString& row : rows(file, QStringLiteral("SELECT TABLENAME, VERSION FROM tabellenversion")))
        out.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1, 1).toInt());
    return out;
}

inline QStringList user_tables(const QString& file) {
    // Leaves out SQLite's own tables such as sqlite_sequence, which AUTOINCREMENT creates, and
    // sorts by name.
    return rows(
        file, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                             "ORDER BY name"));
}

// The whole schema as text, for comparing two databases.
inline QStringList schema(const QString& file) {
    // ifnull is needed because sql is NULL for automatic indexes, which would turn the whole line
    // into "<null>"; ordering by type and name makes two files compare line by line whatever their
    // creation order.
    return rows(file,
                QStringLiteral("SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') "
                               "FROM sqlite_master ORDER BY type, name"));
}

inline QStringList columns(const QString& file, const QString& table) {
    // Declaration order via cid; an unknown table gives an empty list.
    return rows(file, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
}

inline QStringList index_columns(const QString& file, const QString& index) {
    // Columns in index key order via seqno; an unknown index gives an empty list, which tests use
    // to show an index is gone.
    return rows(file, QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(index));
}

// Lines of today's administration log files below `dir` (empty when there is none).
inline QStringList admin_log_lines(const QString& programDir) {
    QStringList lines;
    // The files sit in the log subdirectory of the program directory; if it is missing, entryList
    // is empty and so is the result.
    const QDir logDir(QDir(programDir).filePath(QStringLiteral("log")));
    // Every file matching admin-*.log is read, in name order.
    for (const QString& name : logDir.entryList({QStringLiteral("admin-*.log")}, QDir::Files, QDir::Name)) {
        QFile f(logDir.filePath(name));
        // A file that cannot be opened is skipped; SkipEmptyParts drops the empty piece after the
        // final newline.
        if (f.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

} // namespace schema_test
