// The start rows of the IO-Warrior devices and of the power-supply watcher: each worker in a
// thread of its own, its events wired to the pipeline steps, added to the receivers.
#include "common/iowkit/iowkit.h"
#include "common/platform/power_status.h"
#include "service/host/bvwinservice.h"
#include "service/receivers/iow/iow_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "service/receivers/power/on_battery_thread.h"

// The input and output settings are read here, before the worker is made, so its hold-time and
// inversion queries to IowIntake find them in place.
void TBVWinService::start_iow_thread() {
    if (const QString sim = iowkit_simulation_dir(); !sim.isEmpty())
        writelog(QStringLiteral("BVWINS_IOW_SIM_DIR [%1]").arg(sim));
    Steps.IowIntake.iow_read_settings_in();
    Steps.IowIntake.iow_read_settings_out();
    // Made in the main thread, where the receivers live, then moved into a thread of its own.
    run_in_main_thread([this] {
        // Every callback captures this, so the service must outlive the worker's thread; data
        // events and the hold-time and inversion queries all go to IowIntake, keyed by serial,
        // port and device.
        auto worker = std::make_unique<TIOWThread>(debug_level());
        worker->Logging = [this](const QString& text) { workData_IOW_logging(text); };
        worker->DataEvent = [this](const QString& serial, int port, int device, bool on) {
            Steps.IowIntake.iow_dataevent(serial, port, device, on);
        };
        worker->GetHoldTime = [this](const QString& serial, int port, int device) {
            return Steps.IowIntake.iow_getholdtime(serial, port, device);
        };
        worker->GetInverted = [this](const QString& serial, int port, int device) {
            return Steps.IowIntake.iow_getinverted(serial, port, device);
        };
        auto receiver =
            std::make_unique<TOwnThreadReceiver<TIOWThread>>(QStringLiteral("IOWThread"), std::move(worker));
        // The pointer is taken before the receiver is moved into Receivers; the worker lives
        // inside the receiver, so the output event reaches it only while Receivers holds that
        // receiver.
        TIOWThread* iow = &receiver->worker();
        Steps.IowOutput.set_output_event(
            [iow](const QString& serial, int port, int device, int hold, bool inverted) {
                iow->OutputEvent(serial, port, device, hold, inverted);
            });
        Receivers.add(TStopPlace::IOW, std::move(receiver)).start();
    });
}

// Unlike the IO-Warrior start, the power-supply root is logged only when its environment variable
// is set, and no settings are read first.
void TBVWinService::start_on_battery_thread() {
    if (qEnvironmentVariableIsSet("BVWINS_POWER_SUPPLY_DIR"))
        writelog(QStringLiteral("BVWINS_POWER_SUPPLY_DIR [%1]").arg(power_supply_root()));
    run_in_main_thread([this] {
        // Each battery event maps one to one onto a BatteryIntake call, and the charge value
        // passes through unchanged.
        auto worker = std::make_unique<TOnBatteryThread>(debug_level());
        worker->LoggingData = [this](const QString& text) { workData_ONBATTERY_logging(text); };
        worker->OnBattery = [this] { Steps.BatteryIntake.battery_onbattery(); };
        worker->OnPower = [this] { Steps.BatteryIntake.battery_onpower(); };
        worker->OnCharge = [this](int charge) { Steps.BatteryIntake.battery_charge(charge); };
        worker->OnDischarge = [this](int charge) { Steps.BatteryIntake.battery_discharge(charge); };
        auto receiver = std::make_unique<TOwnThreadReceiver<TOnBatteryThread>>(
            QStringLiteral("OnBatteryThread"), std::move(worker));
        Receivers.add(TStopPlace::OnBattery, std::move(receiver)).start();
    });
}
