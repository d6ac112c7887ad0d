#pragma once
// Runs the alarm service object inside the test process: the start and the stop in a service
// control thread of their own, as the program does, the timers in the test's main thread.
// The configuration database is created before the start so that tests can fill it.

#include "service/host/bvwinservice.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>
#include <memory>

class ServiceHarness {
public:
    ServiceHarness();
    ~ServiceHarness(); // stops a service still running

    QString programDir() const { return dir_.path() + QLatin1Char('/'); }
    QString dbFile() const { return programDir() + QStringLiteral("bvwins.mdb"); }

    // Creates the database with the service's schema; runs a statement on it (a connection of
    // the test's own).
    bool createDatabase();
    bool sql(const QString& statement, const QVariantMap& params = {});
    int count(const QString& table, const QString& where = QString(), const QVariantMap& params = {});

    // Writes konfig.ini and runs the start; true once the start has ended.
    bool start(const QString& konfig);
    // Runs the stop; true once it has ended.
    bool stop();

    TBVWinService& service() { return *service_; }

    QStringList logLines() const;
    // Lines containing text.
    QStringList linesWith(const QString& text) const;
    // Waits (running the event loop) up to timeoutMs for a line containing text.
    bool waitForLog(const QString& text, int timeoutMs = 15000) const;

private:
    bool runInControl(void (TBVWinService::*step)());

    QTemporaryDir dir_;
    QString connection_;
    std::unique_ptr<TBVWinService> service_;
    QThread control_;
    QObject* context_ = nullptr;
    bool running_ = false;
};
