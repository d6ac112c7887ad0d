// The radio-network receivers: the rows of the thread start-up for the CULT servers (row 9), the
// TetraControl client (row 22) and the multicast receiver (row 25), and the wiring of their
// telegrams to the intakes. The receivers are created, started, stopped and freed in the main
// thread; a CULT server runs its connections in a thread of its own and delivers from there.
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/cult/cult_thread.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/multicast/multicast_receive_thread.h"
#include "service/receivers/tetracontrol/tetracontrol_thread.h"

void TReceiverStarts::start_cult_server(int n) {
    const auto s = svc_.settings();
    const TCultSettings& c = s->cult[static_cast<size_t>(n - 1)];
    const QString which = n == 1 ? QStringLiteral("CULT") : QStringLiteral("CULT%1").arg(n);
    svc_.writelog(QStringLiteral("starte %1 auf [%2:%3]").arg(which, c.ip, c.port));
    svc_.run_in_main_thread([this, s, n, &c] {
        auto server = std::make_unique<TCULTThread>(svc_, n, c.ip, s->cult_port(n),
                                                    svc_.Steps.RadioRouter.status_rules());
        // The same log route and data event for all three; both run in the server's thread.
        QObject::connect(server.get(), &TCULTThread::Logging, &svc_, &TBVWinService::workData_CULT_logging,
                         Qt::DirectConnection);
        QObject::connect(
            server.get(), &TCULTThread::Telegram, &svc_,
            [this](const TRadioTelegram& t) {
                svc_.Steps.RadioRouter.deliver(t, QStringLiteral("!!! Error cult_dataevent: [%1]"));
            },
            Qt::DirectConnection);
        static constexpr TPageEntry kEntries[] = {TPageEntry::cult1, TPageEntry::cult2, TPageEntry::cult3};
        if (const auto page = status_page_entry(kEntries[n - 1]))
            QObject::connect(server.get(), &TCULTThread::StatusChange, &svc_, page, Qt::DirectConnection);
        svc_.Receivers.add(TStopPlace::CULT, std::move(server)).start();
    });
}

void TReceiverStarts::start_tetracontrol_client() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("starte TetraControl [%1]:[%2]")
                      .arg(s->tetracontrol.host, QString::number(s->tetracontrol.port)));
    svc_.run_in_main_thread([this, s] {
        auto client = std::make_unique<TTetraControlThread>(svc_, s->tetracontrol.host, s->tetracontrol.port,
                                                            s->tetracontrol.token,
                                                            svc_.Steps.RadioRouter.status_rules());
        QObject::connect(client.get(), &TTetraControlThread::LoggingData, &svc_,
                         &TBVWinService::workData_TETRACONTROL_logging);
        QObject::connect(
            client.get(), &TTetraControlThread::Telegram, &svc_, [this](const TRadioTelegram& t) {
                svc_.Steps.RadioRouter.deliver(t, QStringLiteral("!!! tetracontrol_dataevent [%1]"));
            });
        if (const auto page = status_page_entry(TPageEntry::tetracontrol))
            QObject::connect(client.get(), &TTetraControlThread::StatusChange, &svc_, page,
                             Qt::DirectConnection);
        svc_.Receivers.add(TStopPlace::TetraControl, std::move(client)).start();
    });
}

void TReceiverStarts::start_multicast_receiver() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("starte MultiCastReceiver [%1]:[%2]")
                      .arg(s->multicast.host, QString::number(s->multicast.port)));
    svc_.run_in_main_thread([this, s] {
        // The decoder takes the first radio's status switches, so a status SDS reaches the data
        // event's status branch.
        auto receiver = std::make_unique<TMulticastReceiveThread>(svc_, s->multicast.host, s->multicast.port,
                                                                  s->multicast.ils, s->multicast.filter,
                                                                  s->tetra.radios[0].status_fzg);
        QObject::connect(receiver.get(), &TMulticastReceiveThread::LoggingData, &svc_,
                         &TBVWinService::workData_MULTICASTRECIVER_logging);
        QObject::connect(receiver.get(), &TMulticastReceiveThread::Telegram, &svc_,
                         [this](const TRadioTelegram& t) {
                             svc_.Steps.RadioRouter.deliver(
                                 t, QStringLiteral("!!! Error multicastreceiver_dataevent: [%1]"));
                         });
        svc_.Receivers.add(TStopPlace::Multicast, std::move(receiver)).start();
    });
}
