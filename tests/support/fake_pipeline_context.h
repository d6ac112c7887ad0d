#pragma once
// A pipeline context for tests of intake, search and forwarding steps: its log goes to a list,
// its clock stands still until the test moves it, its configuration database is a real SQLite
// file with the service's schema in a temporary program directory, and its pipeline is open. Its
// journal keeps nothing until the test opens it on a spool file there.

#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/core/weblog/weblog.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <vector>

class FakePipelineContext : public TPipelineContext {
public:
    // Writes konfig.ini (a [db] section pointing into the temporary directory, then
    // konfig_extra), reads it, creates and migrates the database and opens it.
    explicit FakePipelineContext(const QString& konfig_extra = QString());
    ~FakePipelineContext() override;

    // --- TPipelineContext ---
    std::shared_ptr<const TServiceSettings> settings() const override;
    int debug_level() const override { return debug_level_.load(); }
    void writelog(const QString& text) override;
    QDateTime now() const override;
    bool pipeline_open() const override { return pipeline_open_.load(); }
    TServiceQueues& queues() override { return queues_; }
    TDM_service& database() override { return database_; }
    TAlarmList& alarm_list() override { return alarm_list_; }
    TCheckEventList& checkevent_list() override { return checkevent_list_; }
    TWebLog& web_log() override { return web_log_; }
    QString file_version() const override { return file_version_; }
    TReceptionLog& reception_log() override { return reception_log_; }
    TJournal& journal() override { return journal_; }

    // --- what tests set and read ---
    QString program_dir() const { return dir_.path() + QLatin1Char('/'); }
    // Re-reads konfig.ini with konfig_extra in place of the earlier one.
    void set_konfig(const QString& konfig_extra);
    void set_debug_level(int level) { debug_level_.store(level); }
    void set_pipeline_open(bool open) { pipeline_open_.store(open); }
    void set_file_version(const QString& version) { file_version_ = version; }
    // The clock: set it, or move it on by seconds (or milliseconds).
    void set_now(const QDateTime& at);
    void advance(int seconds) { advance_ms(qint64(seconds) * 1000); }
    void advance_ms(qint64 ms);

    QStringList log() const;
    void clear_log();
    // Lines equal to `line`; lines that contain `part`.
    int lines_equal(const QString& line) const { return static_cast<int>(log().count(line)); }
    int lines_with(const QString& part) const { return static_cast<int>(log().filter(part).size()); }

    // Opens the journal's spool file in the program directory: from now on the journal keeps its
    // rows there (spool()).
    void open_journal();
    TBVHTTP_Spool& spool() { return spool_; }

    // Runs a statement on the configuration database (the context's own connection).
    void sql(const QString& statement, const QVariantMap& params = {});

private:
    QTemporaryDir dir_;
    std::atomic<int> debug_level_{0};
    std::atomic<bool> pipeline_open_{true};
    QString file_version_{QStringLiteral("1.0.0.1")};
    mutable QMutex mutex_; // settings, clock and log
    std::shared_ptr<const TServiceSettings> settings_;
    QDateTime now_;
    QStringList log_;
    TBVHTTP_Spool spool_;
    TJournal journal_{*this, spool_}; // before the queues, whose items hold its tickets
    TServiceQueues queues_;
    TDM_service database_;
    TAlarmList alarm_list_;
    TCheckEventList checkevent_list_;
    TWebLog web_log_;
    TReceptionLog reception_log_;
};

// Every item of a queue, taken out in order.
template <class T> std::vector<std::unique_ptr<T>> take_all(TLockedQueue<T>& q) {
    std::vector<std::unique_ptr<T>> all;
    while (auto item = q.take())
        all.push_back(std::move(item));
    return all;
}
