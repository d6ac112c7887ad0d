#pragma once
// The power-supply watcher: every 5 s it reads the power status and tells the service when the
// computer changes between mains and battery and when the battery charge changes. The supply the
// first check finds is only recorded; a charge event comes at the first check already. The check
// runs in the watcher's own thread (TOwnThreadReceiver) and is re-armed whatever happened in it.

#include "common/constants/service_status.h"
#include "common/platform/power_status.h"

#include <QObject>
#include <QTimer>

#include <functional>

enum TBatterieStatus { tbsUnknown, tbsOnBattery, tbsOnPower };

// The status text's description of a battery flag ("---" before the flag is looked at).
QString battery_flag_description(int battery_flag);

class TOnBatteryThread : public QObject {
    Q_OBJECT
public:
    using TStatusReader = std::function<bool(TSystemPowerStatus&, QString& error)>;

    // reader: where the status comes from; the power-supply classes when empty.
    explicit TOnBatteryThread(int debuglevel, TStatusReader reader = {}, QObject* parent = nullptr);
    ~TOnBatteryThread() override;

    std::function<void(const QString&)> LoggingData;
    std::function<void()> OnBattery;
    std::function<void()> OnPower;
    std::function<void(int)> OnDischarge;
    std::function<void(int)> OnCharge;

    void start();
    void stop();
    // The watcher raises no status events.
    TServiceStatus status() const { return stNOTHING; }
    // One check (the timer's handler).
    void check_step();

private:
    void log(const QString& text) const;

    const int Fdebuglevel;
    TStatusReader reader_;
    QTimer Ftmr_check;
    bool Fis_regular_data = false;
    int Fbatterypercent_old = 0;
    TBatterieStatus Fbatterystatus_old = tbsUnknown;
};
