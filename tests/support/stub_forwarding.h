/*
 * Stands in for TAlarmForwarding with one fixed result: each override below ignores all of its
 * arguments and returns the bool given to the constructor, so a caller sees every forwarding
 * succeed (true) or fail (false) alike. A test derives from it and overrides only the members
 * whose calls it wants to check.
 */
#pragma once
// A forwarding for tests of the steps that call it: every member gives the same answer and does
// nothing else. A test overrides the members it looks at.

#include "service/core/forwarding/alarm_forwarding.h"

class StubForwarding : public TAlarmForwarding {
public:
    // explicit keeps a bare bool from converting into a stub.
    explicit StubForwarding(bool answer) : answer_(answer) {}

    bool alarm_zvei_to_api(const TZVEI_API_QueueObject&) override { return answer_; }
    bool alarm_fms_to_api(int, const QString&, const QString&, const TJournalRef&) override {
        return answer_;
    }
    bool alarm_fms_status_to_api(int, const QString&, const QString&, const QString&,
                                 const TJournalRef&) override {
        return answer_;
    }
    bool alarm_sds_status_to_api(int, const QString&, const QString&, TRequestApp,
                                 const TJournalRef&) override {
        return answer_;
    }
    bool alarm_sds_to_api(const TSDS_API_QueueObject&) override { return answer_; }
    bool alarm_telnet_to_api(int, const QString&) override { return answer_; }
    bool alarm_melder_to_api(int, const QString&, bool) override { return answer_; }
    bool alarm_mqtt_to_api(const TMQTT_API_QueueObject&) override { return answer_; }
    bool alarm_httptrigger_to_api(int, const QString&) override { return answer_; }
    bool alarm_iow_in_to_api(int, const TJournalRef&) override { return answer_; }
    bool alarm_battery_to_api(int, const QString&) override { return answer_; }
    bool qualify_to_api(int) override { return answer_; }
    bool alarm_texterkennung_to_api(const QString&, const QString&, const QString&, int, const QString&,
                                    const TJournalRef&) override {
        return answer_;
    }

private:
    // Set once by the constructor and never changed, so repeated calls give the same result.
    bool answer_;
};
