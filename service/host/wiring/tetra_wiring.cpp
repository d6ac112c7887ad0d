// The TETRA radios: their start row and their data event. The radios are created, started,
// stopped and freed in the main thread, where their lines are handled; the stop ends them with the
// other receivers ("beende TetraThread" ... "beende TetraThread6").
#include "common/text/log_safe.h"
#include "service/host/bvwinservice.h"
#include "service/host/comport_number.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/serial/serial_device.h"
#include "service/receivers/tetra/tetra_thread.h"

namespace {

// The log route of radio n (1 to 6).
using Route = void (TServiceLogRoutes::*)(const QString&);
// Indexed by number - 1, so radio 3 logs through workData_TETRA_logging3.
constexpr Route kRoutes[] = {
    &TServiceLogRoutes::workData_TETRA_logging1, &TServiceLogRoutes::workData_TETRA_logging2,
    &TServiceLogRoutes::workData_TETRA_logging3, &TServiceLogRoutes::workData_TETRA_logging4,
    &TServiceLogRoutes::workData_TETRA_logging5, &TServiceLogRoutes::workData_TETRA_logging6};

// The extended commands of radio 1 only: each non-empty "ctsp_%d" in key order; the interval
// only when it is 60 or more.
void copy_radio_settings(TTetraThread& radio, const TTetraData& t, int number, int debuglevel) {
    // One port setting gives both the port number and the device path under the serial directory.
    radio.FmodemPort = comport_number(t.port);
    radio.Fdevice = serial_device_path(t.port, serial_dir());
    radio.FmodemSpeed = t.speed;
    radio.Fini_tetra_modus = t.modus;
    radio.Fini_tetra_hwflow_dtr = t.hwflow_dtr;
    radio.Fini_tetra_hwflow_rts = t.hwflow_rts;
    radio.Fini_tetra_hwflow_dsr = t.hwflow_dsr;
    radio.Fini_tetra_hwflow_cts = t.hwflow_cts;
    radio.Fini_tetra_swflow = t.swflow;
    radio.Fini_tetra_alarmart = t.alarmart;
    radio.Fini_tetra_status_fzg = t.status_fzg;
    // An empty setting leaves the radio's own value in place.
    if (!t.udh_end_string.isEmpty())
        radio.Fini_udh_end_string = t.udh_end_string;
    if (!t.ils.isEmpty())
        radio.Fini_message_ils = t.ils;
    if (number == 1) {
        for (const QString& command : t.ctsp)
            if (!command.isEmpty())
                radio.Fctsp_extended_commands << command;
        // An interval below 60, for example 30, leaves the radio's interval unchanged.
        if (t.ctsp_interval >= 60)
            radio.Fctsp_extended_interval = t.ctsp_interval;
    }
    radio.Fdebuglevel = debuglevel;
}

// Each field is passed through log_safe and wrapped in brackets, in a fixed order: service,
// protocol, calling identity and type, called identity and type, text. An empty service gives "[]"
// first.
QString fields_text(const TTetraTelegram& t) {
    QString text;
    for (const QString* f : {&t.service, &t.protocol, &t.calling_identity, &t.calling_identity_type,
                             &t.called_identity, &t.called_identity_type, &t.text})
        text += u'[' + log_safe(*f) + u']';
    return text;
}

} // namespace

void TReceiverStarts::start_tetra_radios() {
    const auto s = svc_.settings();
    for (int number = 1; number <= 6; ++number) {
        const TTetraData& t = s->tetra.radios[number - 1];
        if (!t.aktiv)
            continue;
        // Called before the first active radio's lambda is handed to the main thread.
        log_serial_dir_once();
        // t refers into the snapshot s that this function holds and is captured by reference, so
        // the lambda depends on running while this call is still under way.
        svc_.run_in_main_thread([this, &t, number] {
            auto radio = std::make_unique<TTetraThread>(number);
            copy_radio_settings(*radio, t, number, svc_.debug_level());
            // The log signal goes straight to the service's member route for this radio.
            QObject::connect(radio.get(), &TTetraThread::LoggingData, &svc_, kRoutes[number - 1]);
            QObject::connect(radio.get(), &TTetraThread::ReceivedData, &svc_,
                             [this](const TTetraTelegram& telegram) { tetra_dataevent(telegram); });
            static constexpr TPageEntry kEntries[] = {TPageEntry::tetra1, TPageEntry::tetra2,
                                                      TPageEntry::tetra3, TPageEntry::tetra4,
                                                      TPageEntry::tetra5, TPageEntry::tetra6};
            // DirectConnection runs the page handler in the thread that emits the status change.
            if (const auto page = status_page_entry(kEntries[number - 1]))
                QObject::connect(radio.get(), &TTetraThread::StatusChange, &svc_, page, Qt::DirectConnection);
            // Registered under stop place TETRA, so the stop ends it together with the other
            // receivers.
            svc_.Receivers.add(TStopPlace::TETRA, std::move(radio)).start();
        });
    }
}

void TReceiverStarts::tetra_dataevent(const TTetraTelegram& t) {
    try {
        const auto s = svc_.settings();
        // Each service has its own switch; for example, service "13" with service_13_status off
        // takes the SDS path below.
        if ((s->tetra.service_13_status && t.service == QStringLiteral("13")) ||
            (s->tetra.service_109_status && t.service == QStringLiteral("109"))) {
            svc_.writelog(QStringLiteral("data (ini) FMS: ") + fields_text(t));
            // Only the calling identity, as the ISSI, and the text, as the status, reach the ISSI
            // intake.
            svc_.Steps.FmsIntake.alarm_fms_issi_add(t.calling_identity, t.text);
            return;
        }
        svc_.writelog(QStringLiteral("data SDS: ") + fields_text(t));
        svc_.Steps.SdsIntake.alarm_sds_add(t.service, t.protocol, t.calling_identity, t.calling_identity_type,
                                           t.called_identity, t.called_identity_type, t.text, asTETRA);
    } catch (const std::exception& e) {
        // Any exception is logged here, so a bad telegram does not propagate out of the signal
        // handler.
        svc_.writelog(
            QStringLiteral("!!! Error tetra_dataevent: [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}
