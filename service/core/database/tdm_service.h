#pragma once

#include <QList>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct TThreadConnection;

// The alarm service's access to the configuration database.
//
// QtSql connections belong to one thread, so every thread that uses the database gets its own
// connection to the same file, opened on its first use and removed when the thread ends or the
// database is closed. All of them are serialised by the one database lock, db_lock():
// LOCK ORDER: the database lock is always taken before any queue or list lock, and never while one
// of those is held. Hold it for a whole query and its row loop.
class TDM_service {
public:
    using LogFn = std::function<void(const QString&)>;

    TDM_service();
    ~TDM_service();
    TDM_service(const TDM_service&) = delete;
    TDM_service& operator=(const TDM_service&) = delete;

    // Closes an open database ("Datenbank schliessen"), then opens `dbFile` ("Datenbank starten"),
    // which must exist and be writable. Raises TDatabaseError (a std::exception) on failure; the
    // caller logs it "!!! start Fehler 2 [%s]".
    void open(const QString& dbFile, const LogFn& log);
    // Closes every thread's connection; an open database reports its close to the disconnect
    // event.
    void close();
    // Called each time the open database is closed (set before open()).
    void set_disconnect_event(std::function<void()> event) { m_disconnected = std::move(event); }
    bool connected() const;
    QString database_file() const;

    QRecursiveMutex& db_lock() { return m_dbLock; }

    // The calling thread's connection, opened on first use. Raises TDatabaseError when the
    // database is closed or cannot be opened. Use it while holding db_lock().
    QSqlDatabase connection();

    // Runs `sql` with named parameters (":RIC" or "RIC" as key) under the database lock on the
    // calling thread's connection and returns the rows (column name -> value). Booleans are bound
    // as 1/0, null texts as ''. Raises TDatabaseError on failure.
    QList<QVariantMap> query(const QString& sql, const QVariantMap& params = {});
    // The same for a statement without rows; returns the number of rows it changed.
    int exec(const QString& sql, const QVariantMap& params = {});

    struct State;

private:
    // The calling thread's connection with its kept statements, opened on first use.
    TThreadConnection thread_connection();

    QRecursiveMutex m_dbLock;
    std::shared_ptr<State> m_state;
    std::function<void()> m_disconnected;
};
