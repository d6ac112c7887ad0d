// The pager receivers, the LARDIS clients and the RTS life signal: their start rows (16, 17, 18
// and 28) and the wiring of their data to the intakes. The pager receivers and LARDIS clients are
// created, started, stopped and freed in the main thread, where their data is handled; the RTS
// signal runs in a thread of its own. The stop ends them in its second table ("beende RTSThread",
// "beende MelderThread" ... "beende LardisThread2").
#include "service/host/bvwinservice.h"
#include "service/host/comport_number.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/lardis/lardis_thread.h"
#include "service/receivers/melder/melder_thread.h"
#include "service/receivers/melderip/melderip_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "service/receivers/rts/rts_alive_thread.h"
#include "service/receivers/serial/serial_device.h"

#include <atomic>

namespace {

using Route = void (TServiceLogRoutes::*)(const QString&);

QString numbered(const char* word, int n) {
    return n == 1 ? QLatin1String(word) : QLatin1String(word) + QString::number(n);
}

void log_serial_dir_once(TBVWinService& service) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        service.writelog(QStringLiteral("BVWINS_SERIAL_DIR [%1]").arg(serial_dir()));
}

} // namespace

// Row 16: the serial pager receivers 1 to 6, each with its own switch.
void TBVWinService::start_melder_receivers() {
    static constexpr Route kRoutes[] = {
        &TServiceLogRoutes::workData_MELDER_logging1, &TServiceLogRoutes::workData_MELDER_logging2,
        &TServiceLogRoutes::workData_MELDER_logging3, &TServiceLogRoutes::workData_MELDER_logging4,
        &TServiceLogRoutes::workData_MELDER_logging5, &TServiceLogRoutes::workData_MELDER_logging6};
    const auto s = settings();
    for (int n = 1; n <= 6; ++n) {
        const TMelderData& m = s->melder.receivers[size_t(n - 1)];
        if (!m.aktiv)
            continue;
        writelog(QStringLiteral("starte %1 auf Port:[%2]").arg(numbered("Melder", n), m.port));
        log_serial_dir_once(*this);
        run_in_main_thread([this, &m, n] {
            auto receiver = std::make_unique<TMelderThread>(n);
            receiver->FmodemPort = comport_number(m.port);
            receiver->Fdevice = serial_device_path(m.port, serial_dir());
            receiver->FmodemSpeed = m.speed;
            receiver->Fidentifier = m.identifier;
            receiver->Fdebuglevel = debug_level();
            connect(receiver.get(), &TMelderThread::LoggingData, this, kRoutes[n - 1]);
            connect(receiver.get(), &TMelderThread::ReceivedData, this,
                    [this, n](const QString& text, const QString& identifier) {
                        Steps.MelderIntake.melder_dataevent(n, text, identifier);
                    });
            const auto entry = static_cast<TPageEntry>(int(TPageEntry::melder1) + n - 1);
            if (const auto page = status_page_entry(entry, m.aktiv))
                connect(receiver.get(), &TMelderThread::StatusChange, this, page, Qt::DirectConnection);
            Receivers.add(TStopPlace::Melder, std::move(receiver)).start();
        });
    }
}

// Row 17: the networked pager receivers 1 to 6, each with its own switch.
void TBVWinService::start_melderip_receivers() {
    static constexpr Route kRoutes[] = {
        &TServiceLogRoutes::workData_MELDERIP_logging,   &TServiceLogRoutes::workData_MELDERIP_2_logging,
        &TServiceLogRoutes::workData_MELDERIP_3_logging, &TServiceLogRoutes::workData_MELDERIP_4_logging,
        &TServiceLogRoutes::workData_MELDERIP_5_logging, &TServiceLogRoutes::workData_MELDERIP_6_logging};
    const auto s = settings();
    for (int n = 1; n <= 6; ++n) {
        const TMelderIPData& m = s->melderip[size_t(n - 1)];
        if (!m.aktiv)
            continue;
        writelog(QStringLiteral("starte %1 [%2]:[%3]").arg(numbered("MelderIP", n), m.host).arg(m.port));
        run_in_main_thread([this, &m, n] {
            auto receiver = std::make_unique<TMelderIPThread>(n, m.host, m.port);
            receiver->Fidentifier = m.identifier;
            receiver->Fdebuglevel = debug_level();
            connect(receiver.get(), &TMelderIPThread::LoggingData, this, kRoutes[n - 1]);
            connect(receiver.get(), &TMelderIPThread::ReceivedData, this,
                    [this, n](const QString& text, const QString& info, const QString& identifier) {
                        Steps.MelderIntake.melderip_dataevent(n, text, info, identifier);
                    });
            const auto entry = static_cast<TPageEntry>(int(TPageEntry::melderip1) + n - 1);
            if (const auto page = status_page_entry(entry))
                connect(receiver.get(), &TMelderIPThread::StatusChange, this, page, Qt::DirectConnection);
            Receivers.add(TStopPlace::MelderIP, std::move(receiver)).start();
        });
    }
}

// Row 18: the LARDIS clients 1 and 2 (host and port only; the other keys are read by the intake
// at every block). No status wiring.
void TBVWinService::start_lardis_clients() {
    static constexpr Route kRoutes[] = {&TServiceLogRoutes::workData_LARDIS_logging,
                                        &TServiceLogRoutes::workData_LARDIS_logging2};
    const auto s = settings();
    for (int n = 1; n <= 2; ++n) {
        const TLardisIniData& l = s->lardis[size_t(n - 1)];
        if (!l.aktiv)
            continue;
        writelog(QStringLiteral("starte Lardis%1 [%2]:[%3]").arg(n).arg(l.host).arg(l.port));
        run_in_main_thread([this, &l, n] {
            auto client = std::make_unique<TLardisThread>(n, l.host, l.port);
            client->Fdebuglevel = debug_level();
            connect(client.get(), &TLardisThread::LoggingData, this, kRoutes[n - 1]);
            connect(client.get(), &TLardisThread::ReceivedData, this,
                    [this, n](const QString& text) { Steps.LardisIntake.lardis_dataevent_n(n, text); });
            Receivers.add(TStopPlace::Lardis, std::move(client)).start();
        });
    }
}

// Row 28: the RTS life signal. The page shows its flag only; it has no status event.
void TBVWinService::start_rts_thread() {
    const auto s = settings();
    writelog(QStringLiteral("RTS aktiv, Port [%1]").arg(s->rts.port));
    log_serial_dir_once(*this);
    run_in_main_thread([this, s] {
        status_page_entry(TPageEntry::rts, s->rts.aktiv);
        auto worker = std::make_unique<TRTSAliveThread>();
        worker->FmodemPort = comport_number(s->rts.port);
        worker->Fdevice = serial_device_path(s->rts.port, serial_dir());
        worker->Fdebuglevel = debug_level();
        connect(worker.get(), &TRTSAliveThread::LoggingData, this, &TServiceLogRoutes::workData_RTS_logging,
                Qt::DirectConnection);
        auto receiver = std::make_unique<TOwnThreadReceiver<TRTSAliveThread>>(QStringLiteral("RTSThread"),
                                                                              std::move(worker));
        Receivers.add(TStopPlace::RTS, std::move(receiver)).start();
    });
}
