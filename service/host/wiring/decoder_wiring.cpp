// The decoder telnet clients (FMS32, POC32, monitord): their rows of the thread start-up and the
// wiring of their telegrams to the intakes. The clients are created, started, stopped and freed in
// the main thread, where their telegrams are handled; the stop ends them with the other receivers.
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/decoders/fms32_telnet_thread.h"
#include "service/receivers/decoders/monitord_telnet_thread.h"
#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "service/receivers/http/status_page_html.h"

void TReceiverStarts::start_decoder_client(TTelnetSender which) {
    const auto s = svc_.settings();
    svc_.run_in_main_thread([this, s, which] {
        std::unique_ptr<TTelnetThread> client;
        const char* event = "";
        TStopPlace place = TStopPlace::FMS32;
        TPageEntry entry = TPageEntry::fms32;
        void (TServiceLogRoutes::*route)(const QString&) = nullptr;
        int start_wait = 0;
        switch (which) {
        case FMS32:
            client = std::make_unique<TFMS32TelnetThread>(svc_, s->fms32.host, s->fms32_port(), 0);
            event = "fms32_dataevent";
            route = &TServiceLogRoutes::workData_FMS32_logging;
            start_wait = 3;
            break;
        case MONITORD:
            client = std::make_unique<TMonitordTelnetThread>(svc_, s->monitord.host, s->monitord_port(), 0,
                                                             QString(), QString());
            event = "monitord_dataevent";
            place = TStopPlace::MONITORD;
            entry = TPageEntry::monitord;
            route = &TServiceLogRoutes::workData_MONITORD_logging;
            break;
        case POC32:
            client = std::make_unique<TPOC32TelnetThread>(svc_, s->poc32.host, s->poc32_port(), 0,
                                                          s->poc32.passwort);
            event = "poc32_dataevent";
            place = TStopPlace::POC32;
            entry = TPageEntry::poc32;
            route = &TServiceLogRoutes::workData_POC32_logging;
            start_wait = 1;
            break;
        }
        QObject::connect(client.get(), &TTelnetThread::ErrorData, &svc_, route);
        // The client lives in the main thread: each telegram reaches its intake within its hand-on.
        QObject::connect(client.get(), &TTelnetThread::ExportPocsag, &svc_,
                         [this, event](const TPocsagTelegram& t, const TJournalRef& read) {
                             svc_.Steps.DecoderRouter.deliver(t, event, read);
                         });
        QObject::connect(client.get(), &TTelnetThread::ExportZvei, &svc_,
                         [this, event](const TZveiTelegram& t, const TJournalRef& read) {
                             svc_.Steps.DecoderRouter.deliver(t, event, read);
                         });
        QObject::connect(client.get(), &TTelnetThread::ExportFms, &svc_,
                         [this, event](const TFmsTelegram& t, const TJournalRef& read) {
                             svc_.Steps.DecoderRouter.deliver(t, event, read);
                         });
        client->setStart_wait_time(start_wait);
        if (const auto page = status_page_entry(entry))
            QObject::connect(client.get(), &TTelnetThread::StatusChange, &svc_, page, Qt::DirectConnection);
        svc_.Receivers.add(place, std::move(client)).start();
    });
}
