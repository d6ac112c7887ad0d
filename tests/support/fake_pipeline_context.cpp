/*
 * Implements the pipeline context. The constructor writes and reads konfig.ini, then migrates and
 * opens the database it names. One mutex guards the settings, the clock and the log, so threads of
 * the code under test can read them while the test changes them. The debug level and the pipeline
 * flag are atomics that need no lock.
 */
#include "tests/support/fake_pipeline_context.h"

#include "common/adminlog/writelogdir.h"
#include "common/ini/ini_file.h"
#include "service/core/settings/ini_read_konfig.h"
#include "service/core/settings/migration_switches.h"

#include <QFile>
#include <QMutexLocker>
#include <stdexcept>

// The clock starts at a fixed moment so runs repeat exactly. The web log's writer feeds writelog,
// so its lines show up in log().
FakePipelineContext::FakePipelineContext(const QString& konfig_extra)
    : now_(QDateTime(QDate(2026, 12, 12), QTime(12, 0, 0))),
      web_log_([this](const QString& text) { writelog(text); }) {
    // Unlike FakeAdminContext, failure here throws rather than leaving a flag.
    if (!dir_.isValid())
        throw std::runtime_error("no temporary directory");
    set_admin_log_dir(dir_.path());
    set_konfig(konfig_extra);
    // The database file comes from the [db] section just written, which is
    // <program_dir>bvwins.mdb.
    const QString db_file = settings()->db_file();
    run_service_migration(db_file, migration_switches(*settings()), {});
    database_.open(db_file, {});
}

FakePipelineContext::~FakePipelineContext() {
    // The queues are emptied while the journal and the database still exist. Their items hold
    // journal tickets, and members are otherwise destroyed in reverse order of declaration.
    pipeline_open_.store(false);
    queues_.clear();
    database_.close();
}

void FakePipelineContext::open_journal() {
    QString error;
    if (!spool_.open(program_dir() + QStringLiteral("bvhttp_spool.db"), error))
        throw std::runtime_error("spool: " + error.toStdString());
}

void FakePipelineContext::set_konfig(const QString& konfig_extra) {
    QFile ini(program_dir() + QStringLiteral("konfig.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("konfig.ini cannot be written");
    // Truncate drops the earlier konfig_extra. The new text follows the [db] section, so it may
    // add further sections.
    ini.write((QStringLiteral("[db]\ndir=%1\nname=bvwins.mdb\n").arg(program_dir()) + konfig_extra).toUtf8());
    ini.close();
    auto next = std::make_shared<TServiceSettings>();
    ini_read_konfig(*next, IniFile::fromFile(ini.fileName()), program_dir());
    debug_level_.store(next->debug.level);
    // A reader holding the old shared_ptr keeps that snapshot alive after the swap.
    QMutexLocker lock(&mutex_);
    settings_ = std::move(next);
}

std::shared_ptr<const TServiceSettings> FakePipelineContext::settings() const {
    QMutexLocker lock(&mutex_);
    return settings_;
}

void FakePipelineContext::writelog(const QString& text) {
    QMutexLocker lock(&mutex_);
    log_ << text;
}

QDateTime FakePipelineContext::now() const {
    QMutexLocker lock(&mutex_);
    return now_;
}

void FakePipelineContext::set_now(const QDateTime& at) {
    QMutexLocker lock(&mutex_);
    now_ = at;
}

void FakePipelineContext::advance_ms(qint64 ms) {
    QMutexLocker lock(&mutex_);
    // advance(90) adds 90000 ms here, so 12:00:00 becomes 12:01:30.
    now_ = now_.addMSecs(ms);
}

QStringList FakePipelineContext::log() const {
    QMutexLocker lock(&mutex_);
    // A copy is returned so the test can inspect it while other threads keep writing.
    return log_;
}

void FakePipelineContext::clear_log() {
    QMutexLocker lock(&mutex_);
    log_.clear();
}

void FakePipelineContext::sql(const QString& statement, const QVariantMap& params) {
    // Holding db_lock serializes this statement with every other holder of that lock on the same
    // connection.
    QMutexLocker lock(&database_.db_lock());
    database_.exec(statement, params);
}
