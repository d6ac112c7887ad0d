// The radio-network receivers: the rows of the thread start-up for the CULT servers (row 9), the
// TetraControl client (row 22) and the multicast receiver (row 25), and the wiring of their
// telegrams to the intakes. The receivers are created, started, stopped and freed in the main
// thread; a CULT server runs its connections in a thread of its own and delivers from there.
#include "service/host/bvwinservice.h"
#include "service/receivers/cult/cult_thread.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/multicast/multicast_receive_thread.h"
#include "service/receivers/tetracontrol/tetracontrol_thread.h"

void TBVWinService::start_cult_server(int n) {
    const auto s = settings();
    const TCultSettings& c = s->cult[static_cast<size_t>(n - 1)];
    const QString which = n == 1 ? QStringLiteral("CULT") : QStringLiteral("CULT%1").arg(n);
    writelog(QStringLiteral("starte %1 auf [%2:%3]").arg(which, c.ip, c.port));
    run_in_main_thread([this, s, n, &c] {
        auto server =
            std::make_unique<TCULTThread>(*this, n, c.ip, s->cult_port(n), Steps.RadioRouter.status_rules());
        // The same log route and data event for all three; both run in the server's thread.
        connect(server.get(), &TCULTThread::Logging, this, &TBVWinService::workData_CULT_logging,
                Qt::DirectConnection);
        connect(
            server.get(), &TCULTThread::Telegram, this,
            [this](const TRadioTelegram& t) {
                Steps.RadioRouter.deliver(t, QStringLiteral("!!! Error cult_dataevent: [%1]"));
            },
            Qt::DirectConnection);
        static constexpr TPageEntry kEntries[] = {TPageEntry::cult1, TPageEntry::cult2, TPageEntry::cult3};
        if (const auto page = status_page_entry(kEntries[n - 1]))
            connect(server.get(), &TCULTThread::StatusChange, this, page, Qt::DirectConnection);
        Receivers.add(TStopPlace::CULT, std::move(server)).start();
    });
}

void TBVWinService::start_tetracontrol_client() {
    const auto s = settings();
    writelog(QStringLiteral("starte TetraControl [%1]:[%2]")
                 .arg(s->tetracontrol.host, QString::number(s->tetracontrol.port)));
    run_in_main_thread([this, s] {
        auto client =
            std::make_unique<TTetraControlThread>(*this, s->tetracontrol.host, s->tetracontrol.port,
                                                  s->tetracontrol.token, Steps.RadioRouter.status_rules());
        connect(client.get(), &TTetraControlThread::LoggingData, this,
                &TBVWinService::workData_TETRACONTROL_logging);
        connect(client.get(), &TTetraControlThread::Telegram, this, [this](const TRadioTelegram& t) {
            Steps.RadioRouter.deliver(t, QStringLiteral("!!! tetracontrol_dataevent [%1]"));
        });
        if (const auto page = status_page_entry(TPageEntry::tetracontrol))
            connect(client.get(), &TTetraControlThread::StatusChange, this, page, Qt::DirectConnection);
        Receivers.add(TStopPlace::TetraControl, std::move(client)).start();
    });
}

void TBVWinService::start_multicast_receiver() {
    const auto s = settings();
    writelog(QStringLiteral("starte MultiCastReceiver [%1]:[%2]")
                 .arg(s->multicast.host, QString::number(s->multicast.port)));
    run_in_main_thread([this, s] {
        // The decoder takes the first radio's status switches, so a status SDS reaches the data
        // event's status branch.
        auto receiver = std::make_unique<TMulticastReceiveThread>(*this, s->multicast.host, s->multicast.port,
                                                                  s->multicast.ils, s->multicast.filter,
                                                                  s->tetra.radios[0].status_fzg);
        connect(receiver.get(), &TMulticastReceiveThread::LoggingData, this,
                &TBVWinService::workData_MULTICASTRECIVER_logging);
        connect(receiver.get(), &TMulticastReceiveThread::Telegram, this, [this](const TRadioTelegram& t) {
            Steps.RadioRouter.deliver(t, QStringLiteral("!!! Error multicastreceiver_dataevent: [%1]"));
        });
        Receivers.add(TStopPlace::Multicast, std::move(receiver)).start();
    });
}
