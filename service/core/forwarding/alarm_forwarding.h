#pragma once
// The forwarding steps as the searches see them: each queues one alarm-API request per active
// link row of a matched source row. The searches (service/intake/) call them through this
// interface; the forwarding (service/forwarding/) implements it and the service wires the two.
//
// Every member runs in its caller's thread, catches its own failures (logged with its "!!! "
// line) and answers false only when it failed before it queued anything, so a caller that tries
// again never doubles a request. `requestapp` only names the receiver on the status page.
//
// A member called for an accepted telegram gets the telegram's journal ticket (in its item or as
// `journal`) and names that row in every request it queues; the others pass none.

#include "common/constants/data_source.h"
#include "service/core/queues/queue_objects.h"

#include <QString>

class TAlarmForwarding {
public:
    virtual ~TAlarmForwarding() = default;

    virtual bool alarm_zvei_to_api(const TZVEI_API_QueueObject& item) = 0;
    virtual bool alarm_fms_to_api(int fmsid, const QString& kennung, const QString& text,
                                  const TJournalRef& journal) = 0;
    virtual bool alarm_fms_status_to_api(int fmsid, const QString& kennung, const QString& status,
                                         const QString& richtung, const TJournalRef& journal) = 0;
    virtual bool alarm_sds_status_to_api(int sdsid, const QString& status, const QString& richtung,
                                         TRequestApp requestapp, const TJournalRef& journal) = 0;
    virtual bool alarm_sds_to_api(const TSDS_API_QueueObject& item) = 0;
    virtual bool alarm_telnet_to_api(int telnetid, const QString& text) = 0;
    virtual bool alarm_melder_to_api(int melderid, const QString& alarmtext, bool ipmelder) = 0;
    virtual bool alarm_mqtt_to_api(const TMQTT_API_QueueObject& item) = 0;
    virtual bool alarm_httptrigger_to_api(int httptriggerid, const QString& port) = 0;
    virtual bool alarm_iow_in_to_api(int iowid, const TJournalRef& journal) = 0;
    virtual bool alarm_battery_to_api(int batteryid, const QString& alarmtext) = 0;
    virtual bool qualify_to_api(int qualifyid) = 0;
    // One request of text recognition (no link rows: the recognition found key, group and the
    // corrected message); `text` is the SDS text for text processing and coordinates.
    virtual bool alarm_texterkennung_to_api(const QString& apikey, const QString& gruppenkuerzel,
                                            const QString& message, int textverarbeitungid,
                                            const QString& text, const TJournalRef& journal) = 0;
};
