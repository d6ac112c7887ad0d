// Reading and publishing the service's settings.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/ini/ini_file.h"
#include "common/platform/blocking_invoke.h"
#include "service/core/settings/ini_read_konfig.h"
#include "service/host/bvwinservice.h"

#include <QThread>
#include <exception>

TBVWinService::TBVWinService(const QString& program_dir, QObject* parent)
    : TServiceLogRoutes(parent), WebLog([this](const QString& text) { writelog(text); }),
      Steps(
          *this,
          [this](const QString& number, const QString& text) {
              return Starts.send_sms_via_gsm(number, text);
          },
          TForwardingHooks{
              .start_recording_ondemand =
                  [this](const QString& name, int device) {
                      Recorders.start_recording_ondemand(name, device);
                  },
              .osversion = [this] { return osversion; },
              .required_updates = [this] { return Maintenance.qualify_updatefiles_count.load(); }}),
      queues_(std::make_unique<TServiceQueues>()), program_dir_(program_dir),
      settings_(std::make_shared<TServiceSettings>()) {
    connect(&tmr_queue, &QTimer::timeout, this, &TBVWinService::tmr_queueTimer);
    tmr_queue.set_needed([this] { return dispatcher_ && dispatcher_->holds_items(); });
}

TBVWinService::~TBVWinService() {
    // Servers whose connection threads queue into the pipeline go before the pipeline does,
    // also when the service object ends without a stop.
    pipeline_open_.store(false);
    Consoles.free_servers();
    // Receivers a stop did not end go before the steps they hand their data to.
    Receivers.stop_remaining();
    // The action-list executor ends while the log it writes to is still there.
    Steps.ActionListSelection.set_executor({});
    ACTIONLISTThread.reset();
    logger_live_.store(nullptr);
    if (logger)
        logger->stop();
}

QStringList TBVWinService::ini_read_konfig() {
    // The new values are built apart, starting from the current ones, and published whole.
    auto next = std::make_shared<TServiceSettings>(*settings());
    QStringList warnings;
    try {
        ::ini_read_konfig(*next, IniFile::fromFile(konfig_file()), program_dir_, &warnings);
    } catch (const std::exception& e) {
        warnings << QStringLiteral("!!! ini_read_konfig [%1]").arg(QString::fromLocal8Bit(e.what()));
    }
    {
        std::lock_guard lock(settings_mutex_);
        settings_ = next;
    }
    debug_level_.store(next->debug.level);
    for (const QString& w : std::as_const(warnings))
        writelog(w);
    return warnings;
}

std::shared_ptr<const TServiceSettings> TBVWinService::settings() const {
    std::lock_guard lock(settings_mutex_);
    return settings_;
}

void TBVWinService::run_in_main_thread(const std::function<void()>& fn) {
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    // A failure in the main thread is raised again here, in the caller's thread, so that the
    // caller's guard sees it (a thread that cannot be created ends its start stretch).
    std::exception_ptr failure;
    bv_invoke_blocking(this, [&] {
        try {
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}
