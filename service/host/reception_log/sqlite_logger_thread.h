#pragma once
// The reception logger: writes the records that the intakes queue (TReceptionLog) into the SQLite
// file <dir>logging.sqlite, one insert per record, and once a day deletes records older than
// 60 days. The connection is made and used only in the logger's own thread.
//
// The first clean-up runs 24 hours after the start. The clock that decides when a clean-up is
// due can be replaced (tests); the age of a record is SQLite's own (julianday('now') against the
// stored local time).

#include "service/core/reception_log/reception_log.h"

#include <QDateTime>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QSqlDatabase;

class TSQLiteLoggerThread : public QThread {
public:
    using LogFn = std::function<void(const QString&)>;

    static constexpr int hold_days = 60;

    // Takes its records from `queue` (from TReceptionLog::attach).
    explicit TSQLiteLoggerThread(std::shared_ptr<TReceptionQueue> queue, std::function<QDateTime()> now = {});
    ~TSQLiteLoggerThread() override; // stops the thread when it still runs

    // Set before start().
    QString FFileDir; // with its trailing '/'
    QString FFilename{QStringLiteral("logging")};
    int Fdebuglevel = 0;
    int Fsleep_msec = 500;
    LogFn LoggingData;

    // The database file: FFileDir + FFilename + ".sqlite".
    QString database_file() const { return FFileDir + FFilename + QStringLiteral(".sqlite"); }

    // Tells the thread to end: queued records are still written, later ones are dropped. Waits
    // for the end. Safe to call more than once.
    void stop();

protected:
    void run() override;

private:
    void log(const QString& text) const;
    bool make_FDConn(QSqlDatabase& db);
    void check_tables(QSqlDatabase& db);
    void write_queue(QSqlDatabase& db);
    void write_record(QSqlDatabase& db, const TSQLiteLoggingQueueObject& record);
    void delete_old_data(QSqlDatabase& db, const QString& table, int days);
    QDateTime clock_now() const;

    std::shared_ptr<TReceptionQueue> FMessageQueue;
    std::function<QDateTime()> now_;
    QDateTime Flast_delete_old_date;
    std::atomic<bool> terminated_{false};
    std::once_flag stopped_;
};
