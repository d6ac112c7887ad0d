#pragma once
// The statements one connection of the configuration database keeps prepared, by their SQL text:
// an alarm's searches then cost no parsing. Belongs to the connection's thread and must go before
// the connection closes.
//
// QtSql sizes a statement's row at its first run; SQLite prepares a kept statement again by itself
// after a schema change (another program's ALTER TABLE), and its rows may then have other columns.
// So a read runs in a snapshot whose schema version is checked first: when it changed since the
// last read, every kept statement is dropped and prepared anew.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

struct TKeptQuery {
    QSqlQuery query;
    QStringList bound; // the placeholders given a value at the last run
};

class TKeptStatements {
public:
    explicit TKeptStatements(const QSqlDatabase& db);
    ~TKeptStatements();
    TKeptStatements(const TKeptStatements&) = delete;
    TKeptStatements& operator=(const TKeptStatements&) = delete;

    // The statement kept for sql, or nullptr.
    TKeptQuery* find(const QString& sql);
    // Keeps a prepared statement; the oldest are let go when too many are kept.
    TKeptQuery& keep(const QString& sql, QSqlQuery query);
    // Lets go of one statement (after it failed: the next run prepares it anew).
    void drop(const QString& sql);

    // A read snapshot for one query (a transaction of its own unless one is open already); drops
    // the kept statements when the schema changed since the last read.
    void begin_read();
    void end_read();

private:
    static constexpr int kMaxKept = 64;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_schema_version = nullptr;
    int m_known_version = -1;
    bool m_began = false;
    QHash<QString, std::shared_ptr<TKeptQuery>> m_queries;
};

// begin_read() and end_read() around one query, also when it throws.
class TReadSnapshot {
public:
    explicit TReadSnapshot(TKeptStatements& kept) : m_kept(kept) { m_kept.begin_read(); }
    ~TReadSnapshot() { m_kept.end_read(); }
    TReadSnapshot(const TReadSnapshot&) = delete;
    TReadSnapshot& operator=(const TReadSnapshot&) = delete;

private:
    TKeptStatements& m_kept;
};
