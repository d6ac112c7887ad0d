// The start: three guarded stretches. A failure ends the rest of its stretch only; the next
// stretch runs all the same and the service keeps running. Later parts add their steps to
// the stretch they belong to, in order. The one exception is a database that cannot serve: the
// start then ends failed, before readiness, and the program exits so that systemd restarts it.
#include "common/platform/file_version.h"
#include "common/platform/process_memory.h"
#include "service/host/bvwinservice.h"
#include "service/host/log_ip_addresses.h"
#include "service/host/service_notify.h"

#include <QCoreApplication>
#include <QSysInfo>

void TBVWinService::ServiceStart() {
    guarded(QStringLiteral("!!! start Fehler 1 [%1]"), [this] { start_stretch_1(); });
    guarded(QStringLiteral("!!! mdb Fehler [%1]"), [this] { start_stretch_2(); });
    // A refused file is kept as it is: the last stretch would open it and write to it.
    if (!database_refused_)
        guarded(QStringLiteral("!!! start Fehler 2 [%1]"), [this] { start_stretch_3(); });
    start_failed_ = database_refused_ || !DM_service.connected();
    if (!start_failed_)
        notify_service_ready();
    else
        // What the last run spooled needs no configuration: it is sent before the program ends.
        ApiLink.send_spool_before_exit(120000);
}

// Settings, loggers, lists, queues and the alarm-API client.
void TBVWinService::start_stretch_1() {
    konfig_warnings_ = ini_read_konfig(); // the logger does not run yet: kept for below
    // Rows 1 and 2 of the thread start-up: the logger, then the reception logger.
    start_logger();
    if (settings()->logging.sqlite)
        create_sqlite_logger();
    log_start_lines();
    Maintenance.start_memory_used = memory_used();
    create_lists();
    create_queues();
    // Row 3: the alarm-API client.
    ApiLink.create_http_thread();
}

// Creation and migration of the configuration database.
void TBVWinService::start_stretch_2() {
    WebLog.insert_webdata(dsUnknown, QStringLiteral("starte Version [%1]").arg(fileversion), false,
                          asUnknown);
    create_and_migrate_database();
}

// Database connection, receivers, servers, maintenance times and timers. A failure here leaves the
// threads started so far running and every later one, and the timers, off.
void TBVWinService::start_stretch_3() {
    open_database();
    const int level = debug_level();
    if (level > 0)
        writelog(QStringLiteral("Debug-Level [%1]").arg(level));
    start_threads();
    Maintenance.set_maintenance_times(QDateTime::currentDateTime());
    start_timers();
}

void TBVWinService::start_logger() {
    const auto s = settings();
    logger = std::make_unique<TLoggingThread>();
    logger->set_filedir(s->logging.dir);
    logger->set_filename(QStringLiteral("BVWinS"));
    // The logger's own hourly clean-up keeps the logs as long as the maintenance timer does:
    // with a fixed 30 days it would take a station's logs of a longer setting all the same.
    logger->set_hold_days(s->logging.days);
    logger->set_echo_stderr(echo_stderr_);
    logger->start();
    logger_live_.store(logger.get());
}

void TBVWinService::log_start_lines() {
    fileversion = get_file_version(QCoreApplication::applicationFilePath()).toString();
    writelog(QStringLiteral("starte Version [%1]").arg(fileversion));
    osversion = QStringLiteral("%1 (%2 %3)")
                    .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
    writelog(QStringLiteral("Betriebssystem-Version [%1]").arg(osversion));
    log_ip_addresses([this](const QString& line) { writelog(line); });
    if (qEnvironmentVariableIsSet("BVWINS_PROGRAM_DIR"))
        writelog(QStringLiteral("BVWINS_PROGRAM_DIR [%1]").arg(qEnvironmentVariable("BVWINS_PROGRAM_DIR")));
    writelog(QStringLiteral("Programmverzeichnis [%1]").arg(program_dir()));
    for (const QString& w : std::as_const(konfig_warnings_))
        writelog(w);
    konfig_warnings_.clear();
}
