#pragma once
// Power-supply alarms: the watcher's four events and the search of table `battery` for the event's
// type; each active row sends its group alarms through the forwarding.

#include <QString>

class TAlarmForwarding;
class TPipelineContext;

// The text of a battery type (-10, -20, 10 .. 90); empty for any other value.
QString battery_typ_text(int typ);

class TBatteryIntake {
public:
    TBatteryIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding)
        : ctx_(ctx), forwarding_(forwarding) {}

    void battery_onbattery();
    void battery_onpower();
    void battery_charge(int charge);
    void battery_discharge(int charge);
    void alarm_battery_search(int typ);

private:
    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
};
