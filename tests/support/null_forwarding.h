#pragma once
// The forwarding steps for tests of a search: every call is taken and answered true. A test
// overrides the calls it records.

#include "service/core/forwarding/alarm_forwarding.h"

struct NullForwarding : TAlarmForwarding {
    bool alarm_zvei_to_api(int, TRequestApp) override { return true; }
    bool alarm_fms_to_api(int, const QString&, const QString&) override { return true; }
    bool alarm_fms_status_to_api(int, const QString&, const QString&, const QString&) override {
        return true;
    }
    bool alarm_sds_status_to_api(int, const QString&, const QString&, TRequestApp) override { return true; }
    bool alarm_sds_to_api(int, const QString&, const QString&, const QString&, const QString&, const QString&,
                          const QString&, const QString&, TRequestApp) override {
        return true;
    }
    bool alarm_telnet_to_api(int, const QString&) override { return true; }
    bool alarm_melder_to_api(int, const QString&, bool) override { return true; }
    bool alarm_mqtt_to_api(int, const QString&, const QString&) override { return true; }
    bool alarm_httptrigger_to_api(int, const QString&) override { return true; }
    bool alarm_iow_in_to_api(int) override { return true; }
    bool alarm_battery_to_api(int, const QString&) override { return true; }
    bool qualify_to_api(int) override { return true; }
};
