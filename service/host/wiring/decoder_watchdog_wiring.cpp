// Start row 29 and the stop row of the decoder watchdog: its settings, its log route "CDW: ",
// its missing-signal handler (run in the watchdog's thread) and the decoder signals that reach it
// from every telegram of the decoder clients.
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/intake/cdw/cdw_missingsignal.h"
#include "service/receivers/decoderwatch/check_decoder_work_thread.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/own_thread_receiver.h"

TReceiverStarts::TReceiverStarts(TBVWinService& service) : svc_(service) {}

TReceiverStarts::~TReceiverStarts() = default;

void TReceiverStarts::start_decoder_watchdog(const TServiceSettings& s) {
    const TDecoderCheckSettings& c = s.decodercheck;
    svc_.writelog(QStringLiteral("CDW aktiv"));
    svc_.writelog(QStringLiteral("CDW max_no_signal_seconds:[%1]").arg(c.max_no_signal_seconds));
    svc_.writelog(
        QStringLiteral("CDW min_between_playsound_seconds:[%1]").arg(c.min_between_playsound_seconds));
    svc_.writelog(
        QStringLiteral("CDW max_waiting_signal_after_sound:[%1]").arg(c.max_waiting_signal_after_sound));
    svc_.writelog(c.reboot_system ? QStringLiteral("CDW reboot System")
                                  : QStringLiteral("CDW restart monitord Service"));
    status_page_entry(TPageEntry::dcw, c.aktiv);

    auto worker = std::make_unique<TCheckDecoderWorkThread>();
    TDecoderWatch& w = worker->Watch;
    w.FLogging_Level = svc_.debug_level();
    w.Logging = [this](const QString& text) { svc_.workData_CDW_logging(text); };
    w.FSoundFile = c.sound_file;
    auto handler = std::make_shared<TCdwMissingSignal>(
        svc_, [this] { return svc_.osversion; },
        TDecoderServiceControl::systemd([this](const QString& text) { svc_.writelog(text); }));
    w.MissingSignal = [handler] { handler->cdw_missingsignal(); };
    w.Fmax_no_signal_seconds = c.max_no_signal_seconds;
    w.Fmin_between_playsound_seconds = c.min_between_playsound_seconds;
    w.Fmax_waiting_signal_after_sound = c.max_waiting_signal_after_sound;
    w.FDeviceNumber = c.devicenumber;
    TCheckDecoderWorkThread* watchdog = worker.get();
    cdwthread = std::make_unique<TOwnThreadReceiver<TCheckDecoderWorkThread>>(QStringLiteral("CDWThread"),
                                                                              std::move(worker));
    cdwthread->start();
    svc_.Steps.DecoderRouter.set_signal_hook([watchdog] { watchdog->SignalDetected(); });
}

// "beende CDWThread": no decoder signal reaches it any more, then its thread ends.
void TReceiverStarts::stop_decoder_watchdog() {
    if (!cdwthread)
        return;
    svc_.Steps.DecoderRouter.set_signal_hook({});
    svc_.stop_in_steps(QStringLiteral("beende CDWThread"), [this] { cdwthread->stop(); });
    cdwthread.reset();
}
