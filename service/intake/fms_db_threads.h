#pragma once
// Short-lived database threads of the FMS intake and search. Each opens a connection of its own
// to the configuration database (`ConnStr`: the database file of the service's connection), runs
// one statement, closes the connection and ends. It never touches the service's connection. The
// caller starts it and waits for it, holding the database lock meanwhile, so its work is
// serialised with every other use of the database; the thread itself takes no lock.
//
// After wait(), `Error` is empty on success or holds the failure's message.

#include <QString>
#include <QThread>

class QSqlDatabase;

class TFmsDatabaseThread : public QThread {
public:
    QString ConnStr;
    QString Error;

    // Starts the thread and waits for its end; true when the statement ran.
    bool run_and_wait();

protected:
    void run() final;
    // The statement of the thread, on its own connection; raises on failure.
    virtual void execute(QSqlDatabase& db) = 0;
};

// Stores the current status of a vehicle: by code, or by ISSI (the rows of that ISSI and, as
// before, rows whose code is that ISSI).
class Tupdate_fms_status : public TFmsDatabaseThread {
public:
    QString FKennung;
    QString FStatus;
    bool FByIssi = false;

protected:
    void execute(QSqlDatabase& db) override;
};

// Adds a learned vehicle code.
class Tinsert_fms_kennung : public TFmsDatabaseThread {
public:
    QString FKennung;

protected:
    void execute(QSqlDatabase& db) override;
};

// Counts the rows that carry a code; the count is in `Result`.
class Tcount_fms_kennung : public TFmsDatabaseThread {
public:
    QString FKennung;
    int Result = 0;

protected:
    void execute(QSqlDatabase& db) override;
};
