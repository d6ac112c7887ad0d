/*
 * Runs the service object inside the test process and gives tests a database and log view of it.
 * The constructor starts a control thread holding a context object, and runInControl posts
 * ServiceStart or ServiceStop onto that thread while the main thread keeps its event loop turning,
 * so the service's timers and queued events still run. The test's own SQLite connection, under a
 * unique name, fills and counts tables: createDatabase must come before start. logLines reads
 * every log file afresh on each call, so waits simply poll it.
 */
#include "service_harness.h"

#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"
#include "common/schema/service_migration.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <atomic>

// A fresh UUID as the connection name keeps this harness's QSqlDatabase connection apart from the
// service's and from other harnesses.
ServiceHarness::ServiceHarness() : connection_(QUuid::createUuid().toString()) {
    context_ = new QObject;
    context_->moveToThread(&control_);
    // The context object is deleted in the control thread once that thread's loop ends.
    QObject::connect(&control_, &QThread::finished, context_, &QObject::deleteLater);
    bv_mark_thread_end(control_);
    control_.start();
}

ServiceHarness::~ServiceHarness() {
    // The stop needs the control thread, so it runs before the thread is quit; the service is
    // destroyed only after the thread has ended.
    if (running_)
        stop();
    control_.quit();
    control_.wait();
    bv_thread_waited(control_);
    service_.reset();
    QSqlDatabase::removeDatabase(connection_);
}

bool ServiceHarness::createDatabase() {
    try {
        // A failing migration throws; the connection is then never added and false is returned.
        run_service_migration(dbFile(), {}, [](const QString&) {});
    } catch (const std::exception&) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(dbFile());
    // With the busy timeout, the test's statements wait up to 5 s for locks the running service
    // holds instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return db.open();
}

bool ServiceHarness::sql(const QString& statement, const QVariantMap& params) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.prepare(statement))
        return false;
    // Parameter names are given without the colon: {"K", key} binds :K.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    return q.exec();
}

int ServiceHarness::count(const QString& table, const QString& where, const QVariantMap& params) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    QString statement = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    // -1 on a bad statement or failed query keeps errors apart from a real count of 0.
    if (!q.prepare(statement))
        return -1;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool ServiceHarness::runInControl(void (TBVWinService::*step)()) {
    // The flag is shared so it outlives this call when the wait times out and the step finishes
    // later.
    auto done = std::make_shared<std::atomic<bool>>(false);
    TBVWinService* svc = service_.get();
    QMetaObject::invokeMethod(context_, bv_handed_over([svc, step, done] {
                                  (svc->*step)();
                                  done->store(true);
                              }));
    // The start and the stop run parts in the main thread: keep its event loop turning.
    return QTest::qWaitFor([&] { return done->load(); }, 60000);
}

bool ServiceHarness::start(const QString& konfig) {
    QFile f(programDir() + QStringLiteral("konfig.ini"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(konfig.toUtf8());
    f.close();
    // Each start builds a new service object, replacing any earlier one.
    service_ = std::make_unique<TBVWinService>(programDir());
    running_ = runInControl(&TBVWinService::ServiceStart);
    return running_;
}

bool ServiceHarness::stop() {
    if (!running_)
        return true;
    // running_ is cleared first, so neither a second stop nor the destructor repeats the stop,
    // even when this one times out.
    running_ = false;
    return runInControl(&TBVWinService::ServiceStop);
}

QStringList ServiceHarness::logLines() const {
    QStringList lines;
    const QDir logDir(programDir() + QStringLiteral("log"));
    // Files are read in name order and blank lines are dropped.
    for (const QString& name : logDir.entryList({QStringLiteral("BVWinS-*.log")}, QDir::Files, QDir::Name)) {
        QFile f(logDir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return lines;
}

QStringList ServiceHarness::linesWith(const QString& text) const {
    return logLines().filter(text);
}

bool ServiceHarness::waitForLog(const QString& text, int timeoutMs) const {
    return QTest::qWaitFor([&] { return !linesWith(text).isEmpty(); }, timeoutMs);
}
