#pragma once
// The SDS steps of the alarm pipeline: the intake of a TETRA short data message in the delivering
// thread and the dispatcher's search of one SDS queue item. The object keeps no state of its
// own; every call may come from any thread.

#include "common/constants/data_source.h"
#include "service/core/alarms/alarm_data.h"
#include "service/core/queues/queue_objects.h"
#include "service/core/telegrams/sds_fields.h"

#include <QString>
#include <functional>

class TPipelineContext;
class TAlarmForwarding;

class TSdsIntake {
public:
    TSdsIntake(TPipelineContext& ctx, TAlarmForwarding& forwarding) : ctx_(ctx), forwarding_(forwarding) {}

    // Intake in the delivering thread: reception log, double test and alarm record under one
    // lock, then the SDS queue item carrying a record of its own.
    void alarm_sds_add(const QString& service, const QString& protocol, const QString& calling_identity,
                       const QString& calling_identity_type, const QString& called_identity,
                       const QString& called_identity_type, const QString& text, TRequestApp requestapp);
    // The dispatcher's step for one SDS item (main thread): the active `sds` rows whose six
    // identity columns each equal the field or hold "*". False when the rows could not be read
    // (nothing was queued, the dispatcher retries); a failing row is logged and the others run.
    bool alarm_sds_search(const TSDS_QueueObject& item);

private:
    void sds_search_row(const QVariantMap& row, const TSDS_QueueObject& item, const TSdsFields& sds);
    PAlarmData sds_record(const TSdsFields& sds) const;

    TPipelineContext& ctx_;
    TAlarmForwarding& forwarding_;
};
