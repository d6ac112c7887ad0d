// The pager receivers, the LARDIS clients and the RTS life signal: their start rows (16, 17, 18
// and 28) and the wiring of their data to the intakes. The pager receivers and LARDIS clients are
// created, started, stopped and freed in the main thread, where their data is handled; the RTS
// signal runs in a thread of its own. The stop ends them in its second table ("beende RTSThread",
// "beende MelderThread" ... "beende LardisThread2").
#include "service/host/bvwinservice.h"
#include "service/host/comport_number.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/lardis/lardis_thread.h"
#include "service/receivers/melder/melder_thread.h"
#include "service/receivers/melderip/melderip_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "service/receivers/rts/rts_alive_thread.h"
#include "service/receivers/serial/serial_device.h"

namespace {

using Route = void (TServiceLogRoutes::*)(const QString&);

QString numbered(const char* word, int n) {
    return n == 1 ? QLatin1String(word) : QLatin1String(word) + QString::number(n);
}

} // namespace

void TReceiverStarts::log_serial_dir_once() {
    if (serial_dir_logged_)
        return;
    serial_dir_logged_ = true;
    svc_.writelog(QStringLiteral("BVWINS_SERIAL_DIR [%1]").arg(serial_dir()));
}

// Row 16: the serial pager receivers 1 to 6, each with its own switch.
void TReceiverStarts::start_melder_receivers() {
    static constexpr Route kRoutes[] = {
        &TServiceLogRoutes::workData_MELDER_logging1, &TServiceLogRoutes::workData_MELDER_logging2,
        &TServiceLogRoutes::workData_MELDER_logging3, &TServiceLogRoutes::workData_MELDER_logging4,
        &TServiceLogRoutes::workData_MELDER_logging5, &TServiceLogRoutes::workData_MELDER_logging6};
    const auto s = svc_.settings();
    for (int n = 1; n <= 6; ++n) {
        const TMelderIniData& m = s->melder.receivers[size_t(n - 1)];
        if (!m.aktiv)
            continue;
        svc_.writelog(QStringLiteral("starte %1 auf Port:[%2]").arg(numbered("Melder", n), m.port));
        log_serial_dir_once();
        svc_.run_in_main_thread([this, &m, n] {
            auto receiver = std::make_unique<TMelderThread>(n);
            receiver->FmodemPort = comport_number(m.port);
            receiver->Fdevice = serial_device_path(m.port, serial_dir());
            receiver->FmodemSpeed = m.speed;
            receiver->Fidentifier = m.identifier;
            receiver->Fdebuglevel = svc_.debug_level();
            QObject::connect(receiver.get(), &TMelderThread::LoggingData, &svc_, kRoutes[n - 1]);
            QObject::connect(receiver.get(), &TMelderThread::ReceivedData, &svc_,
                             [this, n](const QString& text, const QString& identifier) {
                                 svc_.Steps.MelderIntake.melder_dataevent(n, text, identifier);
                             });
            const auto entry = static_cast<TPageEntry>(int(TPageEntry::melder1) + n - 1);
            if (const auto page = status_page_entry(entry, m.aktiv))
                QObject::connect(receiver.get(), &TMelderThread::StatusChange, &svc_, page,
                                 Qt::DirectConnection);
            svc_.Receivers.add(TStopPlace::Melder, std::move(receiver)).start();
        });
    }
}

// Row 17: the networked pager receivers 1 to 6, each with its own switch.
void TReceiverStarts::start_melderip_receivers() {
    static constexpr Route kRoutes[] = {
        &TServiceLogRoutes::workData_MELDERIP_logging,   &TServiceLogRoutes::workData_MELDERIP_2_logging,
        &TServiceLogRoutes::workData_MELDERIP_3_logging, &TServiceLogRoutes::workData_MELDERIP_4_logging,
        &TServiceLogRoutes::workData_MELDERIP_5_logging, &TServiceLogRoutes::workData_MELDERIP_6_logging};
    const auto s = svc_.settings();
    for (int n = 1; n <= 6; ++n) {
        const TMelderIPData& m = s->melderip[size_t(n - 1)];
        if (!m.aktiv)
            continue;
        svc_.writelog(QStringLiteral("starte %1 [%2]:[%3]").arg(numbered("MelderIP", n), m.host).arg(m.port));
        svc_.run_in_main_thread([this, &m, n] {
            auto receiver = std::make_unique<TMelderIPThread>(n, m.host, m.port);
            receiver->Fidentifier = m.identifier;
            receiver->Fdebuglevel = svc_.debug_level();
            QObject::connect(receiver.get(), &TMelderIPThread::LoggingData, &svc_, kRoutes[n - 1]);
            QObject::connect(receiver.get(), &TMelderIPThread::ReceivedData, &svc_,
                             [this, n](const QString& text, const QString& info, const QString& identifier) {
                                 svc_.Steps.MelderIntake.melderip_dataevent(n, text, info, identifier);
                             });
            const auto entry = static_cast<TPageEntry>(int(TPageEntry::melderip1) + n - 1);
            if (const auto page = status_page_entry(entry))
                QObject::connect(receiver.get(), &TMelderIPThread::StatusChange, &svc_, page,
                                 Qt::DirectConnection);
            svc_.Receivers.add(TStopPlace::MelderIP, std::move(receiver)).start();
        });
    }
}

// Row 18: the LARDIS clients 1 and 2 (host and port only; the other keys are read by the intake
// at every block). No status wiring.
void TReceiverStarts::start_lardis_clients() {
    static constexpr Route kRoutes[] = {&TServiceLogRoutes::workData_LARDIS_logging,
                                        &TServiceLogRoutes::workData_LARDIS_logging2};
    const auto s = svc_.settings();
    for (int n = 1; n <= 2; ++n) {
        const TLardisIniData& l = s->lardis[size_t(n - 1)];
        if (!l.aktiv)
            continue;
        svc_.writelog(QStringLiteral("starte Lardis%1 [%2]:[%3]").arg(n).arg(l.host).arg(l.port));
        svc_.run_in_main_thread([this, &l, n] {
            auto client = std::make_unique<TLardisThread>(n, l.host, l.port);
            client->Fdebuglevel = svc_.debug_level();
            QObject::connect(client.get(), &TLardisThread::LoggingData, &svc_, kRoutes[n - 1]);
            QObject::connect(
                client.get(), &TLardisThread::ReceivedData, &svc_,
                [this, n](const QString& text) { svc_.Steps.LardisIntake.lardis_dataevent_n(n, text); });
            svc_.Receivers.add(TStopPlace::Lardis, std::move(client)).start();
        });
    }
}

// Row 28: the RTS life signal. The page shows its flag only; it has no status event.
void TReceiverStarts::start_rts_thread() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("RTS aktiv, Port [%1]").arg(s->rts.port));
    log_serial_dir_once();
    svc_.run_in_main_thread([this, s] {
        status_page_entry(TPageEntry::rts, s->rts.aktiv);
        auto worker = std::make_unique<TRTSAliveThread>();
        worker->FmodemPort = comport_number(s->rts.port);
        worker->Fdevice = serial_device_path(s->rts.port, serial_dir());
        worker->Fdebuglevel = svc_.debug_level();
        QObject::connect(worker.get(), &TRTSAliveThread::LoggingData, &svc_,
                         &TServiceLogRoutes::workData_RTS_logging, Qt::DirectConnection);
        auto receiver = std::make_unique<TOwnThreadReceiver<TRTSAliveThread>>(QStringLiteral("RTSThread"),
                                                                              std::move(worker));
        svc_.Receivers.add(TStopPlace::RTS, std::move(receiver)).start();
    });
}
