/*
 * Handles the decoder watchdog's missing-signal event: it logs the event, queues error reports per
 * API key when they are switched on, then either reboots the system or restarts the decoder
 * service. TDecoderServiceControl bundles the running, stop, start, reboot and sleep functions.
 * systemd() fills them with the service-control calls and a real thread sleep, and the
 * missing-signal steps act only through control_.
 */
#include "service/intake/cdw/cdw_missingsignal.h"

#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/servicecontrol/unit_service.h"
#include "common/systemd/windows_shutdown.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"

#include <QThread>

TDecoderServiceControl TDecoderServiceControl::systemd(std::function<void(const QString&)> log) {
    return {
        .running = [](const QString& service) { return service_running(QString(), service); },
        .stop = [](const QString& service) { service_stop(QString(), service); },
        .start = [](const QString& service) { service_start(QString(), service); },
        .reboot = [log = std::move(log)] { WindowsShutDown(QString(), QString(), 0, true, true, log); },
        .sleep_ms = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); },
    };
}

void TCdwMissingSignal::cdw_missingsignal() {
    ctx_.writelog(QStringLiteral("CDW missingsignal"));
    ctx_.web_log().insert_webdata(dsCDW, QStringLiteral("CDW -> missingsignal"), false, asUnknown);
    const auto s = ctx_.settings();
    // The wait before a reboot gives the send timer time for the reports that were queued.
    const bool reports = s->send_error_reports.aktiv && queue_error_reports();
    if (s->decodercheck.reboot_system) {
        ctx_.writelog(QStringLiteral("=> System Reboot"));
        if (reports) {
            ctx_.writelog(QStringLiteral("=> warten..."));
            // The 5 s wait happens only when at least one report was queued.
            control_.sleep_ms(5000);
            ctx_.writelog(QStringLiteral("=> reboot..."));
        }
        control_.reboot();
        // After a reboot request, no service restart is attempted.
        return;
    }
    restart_decoder_service();
}

bool TCdwMissingSignal::queue_error_reports() {
    bool queued = false;
    try {
        ctx_.writelog(QStringLiteral("sende CDW missingsignal an BV"));
        // With no rows, queued stays false and the reboot follows without the wait.
        const QList<QVariantMap> rows = ctx_.database().query(QStringLiteral("SELECT APIKEY FROM api_keys"));
        ctx_.writelog(QStringLiteral("Anzahl APIKeys [%1]").arg(rows.size()));
        for (const QVariantMap& row : rows) {
            auto item = std::make_unique<TBVHTTP_QueueObject>();
            item->Faction = apiErrorReport;
            item->Fapi_key = row.value(QStringLiteral("APIKEY")).toString();
            item->Ferror_title = QStringLiteral("CDW missingsignal");
            item->Fversion = ctx_.file_version();
            // When osversion_ is unset, the report carries an empty OS version.
            item->Fosversion = osversion_ ? osversion_() : QString();
            ctx_.queues().BVHTTP_Queue.enqueue(std::move(item));
            queued = true;
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! missingsignal apikeys [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    return queued;
}

void TCdwMissingSignal::restart_decoder_service() {
    const QString name = QLatin1String(kDecoderService);
    try {
        ctx_.writelog(QStringLiteral("prüfe Dienst monitord"));
        // A service that is not running is left as it is, not started.
        if (!control_.running(name)) {
            ctx_.writelog(QStringLiteral("CDW => Dienst [%1] läuft NICHT").arg(name));
            return;
        }
        ctx_.writelog(QStringLiteral("CDW => Dienst [%1] läuft").arg(name));
        ctx_.writelog(QStringLiteral("CDW => Dienst [%1] stoppen...").arg(name));
        control_.stop(name);
        // It waits 500 ms after the stop; if the service still runs, no start is attempted.
        control_.sleep_ms(500);
        if (control_.running(name)) {
            ctx_.writelog(QStringLiteral("CDW => Dienst [%1] NICHT gestoppt").arg(name));
            return;
        }
        ctx_.writelog(QStringLiteral("CDW => Dienst [%1] gestoppt").arg(name));
        ctx_.writelog(QStringLiteral("CDW => Dienst [%1] starten...").arg(name));
        control_.start(name);
        control_.sleep_ms(500);
        // The final state is only logged; no further attempt follows.
        ctx_.writelog(control_.running(name)
                          ? QStringLiteral("CDW => Dienst [%1] gestartet").arg(name)
                          : QStringLiteral("CDW => Dienst [%1] NICHT gestartet").arg(name));
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("CDW !!! dcw_missingsignal [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}
