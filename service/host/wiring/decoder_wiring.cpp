// The decoder telnet clients (FMS32, POC32, monitord): their rows of the thread start-up and the
// wiring of their telegrams to the intakes. The clients are created, started, stopped and freed in
// the main thread, where their telegrams are handled; the stop ends them with the other receivers.
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/decoders/fms32_telnet_thread.h"
#include "service/receivers/decoders/monitord_telnet_thread.h"
#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "service/receivers/http/status_page_html.h"

#include <algorithm>

namespace {

// One decoder kind: its client made from the settings, its data event (named in a failure line),
// its place in the stop order, its status page entry, its log route and its start wait in seconds.
struct TDecoderRow {
    TTelnetSender which;
    std::unique_ptr<TTelnetThread> (*make)(TPipelineContext& context, const TServiceSettings& s);
    const char* event;
    TStopPlace place;
    TPageEntry entry;
    void (TServiceLogRoutes::*route)(const QString&);
    int start_wait;
};

const TDecoderRow DecoderRows[] = {
    {FMS32,
     [](TPipelineContext& c, const TServiceSettings& s) -> std::unique_ptr<TTelnetThread> {
         return std::make_unique<TFMS32TelnetThread>(c, s.fms32.host, s.fms32_port(), 0);
     },
     "fms32_dataevent", TStopPlace::FMS32, TPageEntry::fms32, &TServiceLogRoutes::workData_FMS32_logging, 3},
    {MONITORD,
     [](TPipelineContext& c, const TServiceSettings& s) -> std::unique_ptr<TTelnetThread> {
         return std::make_unique<TMonitordTelnetThread>(c, s.monitord.host, s.monitord_port(), 0, QString(),
                                                        QString());
     },
     "monitord_dataevent", TStopPlace::MONITORD, TPageEntry::monitord,
     &TServiceLogRoutes::workData_MONITORD_logging, 0},
    {POC32,
     [](TPipelineContext& c, const TServiceSettings& s) -> std::unique_ptr<TTelnetThread> {
         return std::make_unique<TPOC32TelnetThread>(c, s.poc32.host, s.poc32_port(), 0, s.poc32.passwort);
     },
     "poc32_dataevent", TStopPlace::POC32, TPageEntry::poc32, &TServiceLogRoutes::workData_POC32_logging, 1},
};

} // namespace

void TReceiverStarts::start_decoder_client(TTelnetSender which) {
    const auto s = svc_.settings();
    svc_.run_in_main_thread([this, s, which] {
        const TDecoderRow* row = std::find_if(std::begin(DecoderRows), std::end(DecoderRows),
                                              [which](const TDecoderRow& r) { return r.which == which; });
        if (row == std::end(DecoderRows))
            return;
        std::unique_ptr<TTelnetThread> client = row->make(svc_, *s);
        QObject::connect(client.get(), &TTelnetThread::ErrorData, &svc_, row->route);
        // The client lives in the main thread: each telegram reaches its intake within its hand-on.
        QObject::connect(client.get(), &TTelnetThread::ExportTelegram, &svc_,
                         [this, event = row->event](const TDecoderTelegram& t, const TJournalRef& read) {
                             svc_.Steps.DecoderRouter.deliver(t, event, read);
                         });
        client->setStart_wait_time(row->start_wait);
        if (const auto page = status_page_entry(row->entry))
            QObject::connect(client.get(), &TTelnetThread::StatusChange, &svc_, page, Qt::DirectConnection);
        svc_.Receivers.add(row->place, std::move(client)).start();
    });
}
