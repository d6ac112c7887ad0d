#include "service/core/database/kept_statements.h"

#include "common/schema/sqlite_connection.h"

#include <sqlite3.h>

namespace {

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (db && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// Runs a statement without rows (BEGIN, COMMIT) and makes it ready for the next run.
void run_to_end(sqlite3_stmt* statement) {
    if (!statement)
        return;
    sqlite3_step(statement);
    sqlite3_reset(statement);
}

} // namespace

TKeptStatements::TKeptStatements(const QSqlDatabase& db)
    : m_db(sqlite_handle(db)), m_begin(prepare(m_db, "BEGIN")), m_commit(prepare(m_db, "COMMIT")),
      m_schema_version(prepare(m_db, "SELECT schema_version FROM pragma_schema_version")) {}

TKeptStatements::~TKeptStatements() {
    m_queries.clear();
    for (sqlite3_stmt* statement : {m_begin, m_commit, m_schema_version})
        sqlite3_finalize(statement);
}

TKeptQuery* TKeptStatements::find(const QString& sql) {
    const auto it = m_queries.constFind(sql);
    return it == m_queries.constEnd() ? nullptr : it->get();
}

TKeptQuery& TKeptStatements::keep(const QString& sql, QSqlQuery query) {
    // Statements are built from few texts; more than the limit means texts made up per call,
    // which are not worth keeping: start again.
    if (m_queries.size() >= kMaxKept)
        m_queries.clear();
    auto kept = std::make_shared<TKeptQuery>();
    kept->query = std::move(query);
    m_queries.insert(sql, kept);
    return *kept;
}

void TKeptStatements::drop(const QString& sql) {
    m_queries.remove(sql);
}

void TKeptStatements::begin_read() {
    if (!m_schema_version) {
        // No raw handle to check with: nothing is kept beyond one query.
        m_queries.clear();
        return;
    }
    m_began = false;
    if (sqlite3_get_autocommit(m_db)) {
        run_to_end(m_begin);
        m_began = !sqlite3_get_autocommit(m_db);
    }
    // Reading the version starts the snapshot: what follows sees this schema.
    sqlite3_stmt* version = m_schema_version;
    if (sqlite3_step(version) == SQLITE_ROW) {
        const int current = sqlite3_column_int(version, 0);
        if (current != m_known_version)
            m_queries.clear();
        m_known_version = current;
    } else {
        m_queries.clear();
        m_known_version = -1;
    }
    sqlite3_reset(version);
}

void TKeptStatements::end_read() {
    if (m_began)
        run_to_end(m_commit);
    m_began = false;
}
