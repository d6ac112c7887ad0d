#include "service/core/database/tdm_service.h"

#include "common/schema/database_error.h"
#include "common/schema/db_values.h"
#include "common/schema/sqlite_connection.h"
#include "service/core/database/kept_statements.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <utility>

#include <vector>

struct TDM_service::State {
    QMutex mutex;
    QString file;
    bool open = false;
    QHash<Qt::HANDLE, QString> connections; // thread -> its connection name
    // connection name -> its kept statements, removed before the connection
    QHash<QString, std::shared_ptr<TKeptStatements>> statements;

    // Removes a connection with its statements.
    void remove(const QString& name) {
        statements.remove(name);
        remove_sqlite_connection(name);
    }
};

namespace {

// Removes this thread's connections when the thread ends: at QThread::finished, which comes
// before a waiter on the thread is released, and at the latest when the thread's storage goes.
class TThreadConnections {
public:
    // A QThread object can be started again: its next run must not reach this run's storage.
    ~TThreadConnections() {
        QObject::disconnect(m_watch);
        remove_all();
    }
    void add(const std::shared_ptr<TDM_service::State>& state, const QString& name) {
        if (!m_watching) {
            m_watching = true;
            m_watch = QObject::connect(
                QThread::currentThread(), &QThread::finished, QThread::currentThread(),
                [this] { remove_all(); }, Qt::DirectConnection);
        }
        m_entries.push_back(Entry{state, name});
    }

private:
    void remove_all() {
        const Qt::HANDLE self = QThread::currentThreadId();
        for (const Entry& entry : m_entries) {
            const std::shared_ptr<TDM_service::State> state = entry.state.lock();
            if (!state)
                continue;
            QMutexLocker lock(&state->mutex);
            const auto it = state->connections.constFind(self);
            if (it != state->connections.constEnd() && *it == entry.name) {
                state->connections.erase(it);
                state->remove(entry.name);
            }
        }
        m_entries.clear();
    }

    struct Entry {
        std::weak_ptr<TDM_service::State> state;
        QString name;
    };
    std::vector<Entry> m_entries;
    bool m_watching = false;
    QMetaObject::Connection m_watch;
};

thread_local TThreadConnections t_connections;

// Runs sql on the connection's kept statement for it (prepared on its first run): a placeholder
// without a value this time is null, as in a statement prepared anew.
QSqlQuery& run(TKeptStatements& kept, const QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    TKeptQuery* statement = kept.find(sql);
    if (!statement) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), sql));
        statement = &kept.keep(sql, std::move(query));
    }
    QStringList bound;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        statement->query.bindValue(key, db_bind_value(it.value()));
        bound.append(key);
    }
    for (const QString& key : std::as_const(statement->bound))
        if (!bound.contains(key))
            statement->query.bindValue(key, QVariant());
    statement->bound = bound;
    if (!statement->query.exec()) {
        const QString error =
            QStringLiteral("%1 [%2]").arg(sql_error_text(statement->query.lastError()), sql);
        kept.drop(sql);
        throw TDatabaseError(error);
    }
    return statement->query;
}

} // namespace

TDM_service::TDM_service() : m_state(std::make_shared<State>()) {}

TDM_service::~TDM_service() {
    m_disconnected = {}; // its receiver may be gone already
    close();
}

void TDM_service::open(const QString& dbFile, const LogFn& log) {
    QMutexLocker dbLock(&m_dbLock);
    if (connected()) {
        if (log)
            log(QStringLiteral("Datenbank schliessen"));
        close();
    }
    if (log)
        log(QStringLiteral("Datenbank starten"));
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->file = dbFile;
        m_state->open = true;
    }
    try {
        connection();
    } catch (...) {
        close();
        throw;
    }
}

void TDM_service::close() {
    QMutexLocker dbLock(&m_dbLock);
    bool was_open = false;
    {
        QMutexLocker lock(&m_state->mutex);
        for (const QString& name : std::as_const(m_state->connections))
            m_state->remove(name);
        m_state->connections.clear();
        was_open = std::exchange(m_state->open, false);
    }
    if (was_open && m_disconnected)
        m_disconnected();
}

bool TDM_service::connected() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->open;
}

QString TDM_service::database_file() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->file;
}

QSqlDatabase TDM_service::connection() {
    QMutexLocker dbLock(&m_dbLock);
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->open)
        throw TDatabaseError(QStringLiteral("database not open"));
    const Qt::HANDLE self = QThread::currentThreadId();
    const auto it = m_state->connections.constFind(self);
    if (it != m_state->connections.constEnd())
        return QSqlDatabase::database(*it, false);
    const QString name = unique_connection_name(QStringLiteral("bv_service_db"));
    QSqlDatabase db = open_existing_sqlite(name, m_state->file);
    m_state->connections.insert(self, name);
    t_connections.add(m_state, name);
    return db;
}

TKeptStatements& TDM_service::kept_statements(const QSqlDatabase& db) {
    QMutexLocker lock(&m_state->mutex);
    std::shared_ptr<TKeptStatements>& kept = m_state->statements[db.connectionName()];
    if (!kept)
        kept = std::make_shared<TKeptStatements>(db);
    return *kept;
}

QList<QVariantMap> TDM_service::query(const QString& sql, const QVariantMap& params) {
    QMutexLocker dbLock(&m_dbLock);
    const QSqlDatabase db = connection();
    TKeptStatements& kept = kept_statements(db);
    const TReadSnapshot snapshot(kept);
    QSqlQuery& query = run(kept, db, sql, params);
    QList<QVariantMap> rows;
    const QSqlRecord record = query.record();
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), query.value(i));
        rows.append(row);
    }
    query.finish();
    return rows;
}

int TDM_service::exec(const QString& sql, const QVariantMap& params) {
    QMutexLocker dbLock(&m_dbLock);
    const QSqlDatabase db = connection();
    QSqlQuery& query = run(kept_statements(db), db, sql, params);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}
