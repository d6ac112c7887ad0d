#pragma once
// Text recognition: the dispatcher's last step for an SDS text (main thread). Each active
// recognition kind selects work lines from the text; each of its recognition rows that finds its
// search text or expression in a work line queues one request per active API link (unless the
// same key and group were sent within 30 s) and one action-list item. The queued requests are then
// corrected by the kind's correction rows and handed to the forwarding.
//
// The step logs its own failures and never reports one: a retry of the SDS item would send its
// requests twice. A recognition row or kind whose expression does not compile is skipped. A
// request that the forwarding refuses stays queued for the next call, with its own SDS text, and
// is dropped after its third attempt.

#include "common/constants/data_source.h"
#include "service/core/alarms/alarm_data.h"
#include "service/core/queues/queue_objects.h"
#include "service/intake/texterkennung/te_corrections.h"

#include <QList>
#include <QString>
#include <QStringList>

class TPipelineContext;
class TAlarmForwarding;
class TTexterkennungDoubleList;
struct TTypTexterkennung;

class TTexterkennung {
public:
    TTexterkennung(TPipelineContext& ctx, TTexterkennungDoubleList& doubles, TAlarmForwarding& forwarding)
        : ctx_(ctx), doubles_(doubles), forwarding_(forwarding) {}

    // The recognition of one SDS item's text (the dispatcher's SDS branch, main thread); its
    // requests name the item's journal row.
    void alarm_texterkennung(const TSDS_QueueObject& sds);

    // The correction rules: one per active recognition row with ERSETZEN set, in table order. A
    // database failure is logged and yields the rules read so far.
    QList<TSuchenRegEx> alarm_texterkennung_get_regex();
    bool alarm_texterkennung_is_double(const QString& apikey, const QString& gruppenkuerzel,
                                       const QString& nachricht);

private:
    // What one call hands from the recognition to its action-list items: the SDS whole (its text,
    // request app, alarm record and journal ticket).
    struct TCall {
        const TSDS_QueueObject& sds;
        bool record_handed_over = false;
    };

    void recognise_kind(const TTypTexterkennung& kind, TCall& call);
    void alarm_texterkennung_search(TCall& call, const QStringList& work, int typid);
    void alarm_texterkennung_apidata_search(TCall& call, int texterkennungid, int typid);
    // The action-list item of a matched row: the first takes the SDS item's record, each further
    // one a copy of it.
    PAlarmData record_for_action_list(TCall& call) const;
    void send_queued();
    void log_alarmdata(const char* name, const PAlarmData& alarmdata);
    void log(const QString& line);

    TPipelineContext& ctx_;
    TTexterkennungDoubleList& doubles_;
    TAlarmForwarding& forwarding_;
};
