/*
 * Gives each thread that uses the configuration database its own QtSql connection to one file and
 * runs SQL through that connection's kept statements. The shared State maps thread handles to
 * connections under its mutex: open() sets the file and opens the caller's connection,
 * thread_connection() adds other threads' connections on first use, and close() removes all of
 * them. A thread_local TThreadConnections remembers which states its thread added to and removes
 * those entries when the thread finishes, holding each state weakly so a destroyed service is
 * skipped. query() and exec() take the database lock, then the state mutex inside
 * thread_connection(), then run().
 */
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

struct TThreadConnection {
    QString name;
    std::shared_ptr<TKeptStatements> statements;
};

struct TDM_service::State {
    QMutex mutex;
    QString file;
    bool open = false;
    QHash<Qt::HANDLE, TThreadConnection> connections; // by thread

    // Removes a thread's connection; its statements go first.
    void remove(QHash<Qt::HANDLE, TThreadConnection>::iterator it) {
        // The name is copied because erasing the entry frees the stored one; the erase also
        // releases the map's share of the kept statements before the connection is removed.
        const QString name = it->name;
        connections.erase(it);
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
            // Connected once per thread storage. The direct connection makes remove_all() run in
            // the finishing thread itself, where currentThreadId() is the key its connections were
            // filed under.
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
            const auto it = state->connections.find(self);
            // The name check leaves alone a connection this entry did not add, such as one opened
            // for the thread after the service was closed and opened again.
            if (it != state->connections.end() && it->name == entry.name)
                state->remove(it);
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
QSqlQuery& run(const TThreadConnection& own, const QString& sql, const QVariantMap& params) {
    TKeptStatements& kept = *own.statements;
    TKeptQuery* statement = kept.find(sql);
    if (!statement) {
        // With false the connection is only looked up by name; no attempt is made to open it.
        QSqlQuery query(QSqlDatabase::database(own.name, false));
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), sql));
        statement = &kept.keep(sql, std::move(query));
    }
    QStringList bound;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // Keys without a colon get one, so "RIC" and ":RIC" bind the same placeholder.
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        statement->query.bindValue(key, db_bind_value(it.value()));
        bound.append(key);
    }
    // QSqlQuery keeps a bound value across runs, so a placeholder bound last time and missing now
    // is set to null: if the last run bound :A and :B and this one binds only :A, then :B runs as
    // null.
    for (const QString& key : std::as_const(statement->bound))
        if (!bound.contains(key))
            statement->query.bindValue(key, QVariant());
    statement->bound = bound;
    if (!statement->query.exec()) {
        // The text is taken before drop(), which may free the TKeptQuery that statement points to.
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
    // The lock is recursive, so the close() and connection() calls below take it again on this
    // thread.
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
        // Opens the calling thread's connection at once, so an unusable file fails here. close()
        // then resets the state and, because open was already set, reports the close to the
        // disconnect event.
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
        while (!m_state->connections.isEmpty())
            m_state->remove(m_state->connections.begin());
        // The exchange makes the event fire once per open; closing an already closed database
        // reports nothing.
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

TThreadConnection TDM_service::thread_connection() {
    QMutexLocker dbLock(&m_dbLock);
    QMutexLocker lock(&m_state->mutex);
    if (!m_state->open)
        throw TDatabaseError(QStringLiteral("database not open"));
    const Qt::HANDLE self = QThread::currentThreadId();
    const auto it = m_state->connections.constFind(self);
    if (it != m_state->connections.constEnd())
        return *it;
    TThreadConnection opened;
    opened.name = unique_connection_name(QStringLiteral("bv_service_db"));
    // If opening throws, nothing has been filed yet, so the next call tries again.
    opened.statements = std::make_shared<TKeptStatements>(open_existing_sqlite(opened.name, m_state->file));
    m_state->connections.insert(self, opened);
    t_connections.add(m_state, opened.name);
    return opened;
}

QSqlDatabase TDM_service::connection() {
    return QSqlDatabase::database(thread_connection().name, false);
}

QList<QVariantMap> TDM_service::query(const QString& sql, const QVariantMap& params) {
    QMutexLocker dbLock(&m_dbLock);
    // The copy keeps the kept statements alive for the whole query, even if the map entry is
    // removed meanwhile.
    const TThreadConnection own = thread_connection();
    // The snapshot starts before run(), so a schema change drops the kept statements before the
    // statement is looked up. It ends only after the rows are read.
    const TReadSnapshot snapshot(*own.statements);
    QSqlQuery& query = run(own, sql, params);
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
    const TThreadConnection own = thread_connection();
    QSqlQuery& query = run(own, sql, params);
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}
