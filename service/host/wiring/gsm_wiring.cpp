// The GSM modem: its start row and the hand-over of an SMS to it (the SMS fallback, telnet
// "sendsms", IPC "send_sms"). The modem works in a thread of its own; the stop ends it at its
// place ("beende GSMThread", then checkpoint 8).
#include "service/host/bvwinservice.h"
#include "service/host/comport_number.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/gsm/gsm_thread.h"
#include "service/receivers/http/http_server_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "service/receivers/serial/serial_device.h"

namespace {

const QString kName = QStringLiteral("GSMThread");
using TGsmReceiver = TOwnThreadReceiver<TGSMThread>;

} // namespace

void TReceiverStarts::start_gsm_thread() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("GSM-modem aktiv, Port:[%1]").arg(s->gsm.port));
    log_serial_dir_once();
    svc_.run_in_main_thread([this, s] {
        auto worker = std::make_unique<TGSMThread>();
        worker->debuglevel = svc_.debug_level();
        worker->Port = comport_number(s->gsm.port);
        worker->Fdevice = serial_device_path(s->gsm.port, serial_dir());
        worker->Speed = s->gsm.speed;
        worker->use_escape_character = s->gsm.use_escape_char;
        worker->LoggingData = [this](const QString& text) { svc_.workData_GSM_logging(text); };
        if (status_page_entry(TPageEntry::gsm_modem))
            QObject::connect(
                worker.get(), &TGSMThread::StatusQualityChange, &svc_,
                [page = std::weak_ptr<TStatusPage>(StatusPage)](TServiceStatus status,
                                                                TGSMQualityStatus quality) {
                    if (const auto p = page.lock())
                        p->service_gsm_modem_status_change(status, quality);
                },
                Qt::DirectConnection);
        svc_.Receivers.add(TStopPlace::GSM, std::make_unique<TGsmReceiver>(kName, std::move(worker))).start();
    });
}

// The SMS goes to the modem's queue while the modem thread runs; false otherwise, or when the
// modem refuses the number.
bool TReceiverStarts::send_sms_via_gsm(const QString& number, const QString& text) {
    bool taken = false;
    svc_.run_in_main_thread([&] {
        if (auto* gsm = dynamic_cast<TGsmReceiver*>(svc_.Receivers.find(kName)))
            taken = gsm->worker().sendSMS(number, text);
    });
    return taken;
}
