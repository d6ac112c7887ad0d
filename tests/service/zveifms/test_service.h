#pragma once
// The service object for in-process tests: its log goes to a list, its configuration database
// is a real SQLite file in a temporary program directory, its pipeline is open and the
// dispatcher runs one tick at a time on request.

#include "common/adminlog/writelogdir.h"
#include "common/schema/service_migration.h"
#include "service/host/bvwinservice.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <memory>

class TestService : public TBVWinService {
public:
    using TBVWinService::TBVWinService;

    void writelog(const QString& text) override {
        QMutexLocker lock(&log_mutex_);
        log_ << text;
    }
    QStringList log() const {
        QMutexLocker lock(&log_mutex_);
        return log_;
    }
    // Lines equal to `line`.
    int lines_equal(const QString& line) const { return static_cast<int>(log().count(line)); }
    // Lines that contain `part`.
    int lines_with(const QString& part) const { return static_cast<int>(log().filter(part).size()); }
    void clear_log() {
        QMutexLocker lock(&log_mutex_);
        log_.clear();
    }

    void open_pipeline() {
        create_lists();
        create_queues();
    }
    // One dispatcher tick; the queue timer stays off so that the test drives every tick.
    void tick() {
        tmr_queueTimer();
        tmr_queue.stop();
    }

private:
    mutable QMutex log_mutex_;
    QStringList log_;
};

// A program directory with konfig.ini, a migrated configuration database and a started service
// object (settings read, database open, pipeline open).
struct ServiceFixture {
    explicit ServiceFixture(const QString& konfig_extra = QString()) {
        set_admin_log_dir(dir.path());
        const QString program_dir = dir.path() + QLatin1Char('/');
        QFile ini(program_dir + QStringLiteral("konfig.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(
                (QStringLiteral("[db]\ndir=%1\nname=bvwins.mdb\n").arg(program_dir) + konfig_extra).toUtf8());
        ini.close();
        svc = std::make_unique<TestService>(program_dir);
        svc->ini_read_konfig();
        run_service_migration(svc->settings()->db_file(), {}, {});
        svc->DM_service.open(svc->settings()->db_file(), {});
        svc->open_pipeline();
    }

    QTemporaryDir dir;
    std::unique_ptr<TestService> svc;
};
