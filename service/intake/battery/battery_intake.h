#pragma once
// Power-supply alarms: the watcher's four events and the search of table `battery` for the event's
// type; each active row sends its group alarms through the forwarding.

#include <QString>

#include <functional>

class TPipelineContext;

// The text of a battery type (-10, -20, 10 .. 90); empty for any other value.
QString battery_typ_text(int typ);

class TBatteryIntake {
public:
    // alarm_battery_to_api: the group alarms of one `battery` row with the alarm text.
    TBatteryIntake(TPipelineContext& ctx, std::function<void(int, const QString&)> alarm_battery_to_api)
        : ctx_(ctx), alarm_battery_to_api_(std::move(alarm_battery_to_api)) {}

    void battery_onbattery();
    void battery_onpower();
    void battery_charge(int charge);
    void battery_discharge(int charge);
    void alarm_battery_search(int typ);

private:
    TPipelineContext& ctx_;
    std::function<void(int, const QString&)> alarm_battery_to_api_;
};
