// The start rows of the IO-Warrior devices and of the power-supply watcher: each worker in a
// thread of its own, its events wired to the pipeline steps, added to the receivers.
#include "common/iowkit/iowkit.h"
#include "common/platform/power_status.h"
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/iow/iow_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "service/receivers/power/on_battery_thread.h"

// Must run after the IOW settings are wanted: the intake reads its in and out settings first, then
// the worker is built in the main thread and started in its own thread.
void TReceiverStarts::start_iow_thread() {
    // The line is written only when a simulation folder is set; an empty result means real devices
    // and no line.
    if (const QString sim = iowkit_simulation_dir(); !sim.isEmpty())
        svc_.writelog(QStringLiteral("BVWINS_IOW_SIM_DIR [%1]").arg(sim));
    // Both tables are read before the worker exists, so its first hold-time, inverted and data
    // callbacks find the settings already loaded.
    svc_.Steps.IowIntake.iow_read_settings_in();
    svc_.Steps.IowIntake.iow_read_settings_out();
    // Made in the main thread, where the receivers live, then moved into a thread of its own.
    svc_.run_in_main_thread([this] {
        auto worker = std::make_unique<TIOWThread>(svc_.debug_level());
        worker->Logging = [this](const QString& text) { svc_.workData_IOW_logging(text); };
        worker->DataEvent = [this](const QString& serial, int port, int device, bool on) {
            svc_.Steps.IowIntake.iow_dataevent(serial, port, device, on);
        };
        // Hold time and inversion are asked of the intake per serial, port and device.
        worker->GetHoldTime = [this](const QString& serial, int port, int device) {
            return svc_.Steps.IowIntake.iow_getholdtime(serial, port, device);
        };
        worker->GetInverted = [this](const QString& serial, int port, int device) {
            return svc_.Steps.IowIntake.iow_getinverted(serial, port, device);
        };
        // Replayed input alarms wait for the first reading.
        worker->InputsRead = [this](const TIOWThread::TInputLevel& level) {
            svc_.Steps.IowIntake.inputs_read(level);
        };
        // Without a status page entry, StatusChange stays unset.
        if (const auto page = status_page_entry(TPageEntry::iow))
            worker->StatusChange = page;
        auto receiver =
            std::make_unique<TOwnThreadReceiver<TIOWThread>>(QStringLiteral("IOWThread"), std::move(worker));
        // Taken before the move into the receiver list; moving the unique_ptr keeps the worker at
        // the same address, so this pointer stays valid while the receiver lives.
        TIOWThread* iow = &receiver->worker();
        // Outputs chosen by the pipeline reach the worker through this hook.
        svc_.Steps.IowOutput.set_output_event(
            [iow](const QString& serial, int port, int device, int hold, bool inverted) {
                iow->OutputEvent(serial, port, device, hold, inverted);
            });
        // Added at its IOW place in the stop order, then started.
        svc_.Receivers.add(TStopPlace::IOW, std::move(receiver)).start();
    });
}

void TReceiverStarts::start_on_battery_thread() {
    // Logged only when the variable is set; power_supply_root() gives the folder actually used.
    if (qEnvironmentVariableIsSet("BVWINS_POWER_SUPPLY_DIR"))
        svc_.writelog(QStringLiteral("BVWINS_POWER_SUPPLY_DIR [%1]").arg(power_supply_root()));
    svc_.run_in_main_thread([this] {
        auto worker = std::make_unique<TOnBatteryThread>(svc_.debug_level());
        worker->LoggingData = [this](const QString& text) { svc_.workData_ONBATTERY_logging(text); };
        // Power changes and charge levels go to the battery intake.
        worker->OnBattery = [this] { svc_.Steps.BatteryIntake.battery_onbattery(); };
        worker->OnPower = [this] { svc_.Steps.BatteryIntake.battery_onpower(); };
        worker->OnCharge = [this](int charge) { svc_.Steps.BatteryIntake.battery_charge(charge); };
        worker->OnDischarge = [this](int charge) { svc_.Steps.BatteryIntake.battery_discharge(charge); };
        auto receiver = std::make_unique<TOwnThreadReceiver<TOnBatteryThread>>(
            QStringLiteral("OnBatteryThread"), std::move(worker));
        svc_.Receivers.add(TStopPlace::OnBattery, std::move(receiver)).start();
    });
}
