/*
 * Gives every step of TAlarmForwarding a body that ignores its arguments and returns false. A
 * test's fake then overrides only the steps it checks, and all the others report that nothing was
 * forwarded.
 */
#pragma once
// A forwarding that forwards nothing: every step answers false. Tests derive from it and record
// the steps they look at.

#include "service/core/forwarding/alarm_forwarding.h"

// An override can call the base step after recording its arguments, and so keep the false answer.
class NullForwarding : public TAlarmForwarding {
public:
    // The parameters are unnamed because no step here reads them.
    bool alarm_zvei_to_api(int, TRequestApp) override { return false; }
    bool alarm_fms_to_api(int, const QString&, const QString&) override { return false; }
    bool alarm_fms_status_to_api(int, const QString&, const QString&, const QString&) override {
        return false;
    }
    bool alarm_sds_status_to_api(int, const QString&, const QString&, TRequestApp) override { return false; }
    bool alarm_sds_to_api(int, const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, TRequestApp) override {
        return false;
    }
    bool alarm_telnet_to_api(int, const QString&) override { return false; }
    bool alarm_melder_to_api(int, const QString&, bool) override { return false; }
    bool alarm_mqtt_to_api(int, const QString&, const QString&) override { return false; }
    bool alarm_httptrigger_to_api(int, const QString&) override { return false; }
    bool alarm_iow_in_to_api(int) override { return false; }
    bool alarm_battery_to_api(int, const QString&) override { return false; }
    bool qualify_to_api(int) override { return false; }
};
