// The express-alarm memory of the POCSAG search: group telegrams are remembered, the next text
// telegram alarms every remembered group. Main thread only.
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/pocsag/pocsag_intake.h"

void TPocsagIntake::alarm_pocsag_ea_add(int ricid, const QString& ric, const QString& sub,
                                        const QDateTime& uhrzeit, TRequestApp /*requestapp: not kept*/) {
    // The ttl comes from the current settings snapshot on every call, so a reload changes it for
    // the next add.
    ExpressAlarmList.add(ricid, ric, sub, uhrzeit, ctx_.settings()->expressalarm.ttl, ctx_.now(),
                         ctx_.debug_level());
}

void TPocsagIntake::ea_check_old_data() {
    ExpressAlarmList.check_old_data(ctx_.settings()->expressalarm.ttl, ctx_.now(), ctx_.debug_level());
}

void TPocsagIntake::EmptyExpressAlarmlist() {
    ExpressAlarmList.empty(ctx_.debug_level());
}

bool TPocsagIntake::alarm_pocsag_ea_to_api(const TPOCSAG_QueueObject& telegram) {
    // Entries are pruned first, so groups that expired since they were added raise no alarm.
    ea_check_old_data();
    if (ExpressAlarmList.count() == 0) {
        ctx_.writelog(QStringLiteral("! Fehler, keine Gruppen zu alarmieren"));
        // With no live entries, nothing is queued and the caller gets false.
        return false;
    }
    // Each live group gets one API item carrying the text telegram's text and asUnknown. The list
    // is not emptied here.
    if (ctx_.pipeline_open())
        for (const TExpressAlarmObject& e : ExpressAlarmList.entries())
            ctx_.queues().POCSAG_API_Queue.push(
                follow_on(telegram, TPOCSAG_API_QueueObject{.Fricid = e.ricid,
                                                            .Fric = e.ric,
                                                            .Fsub = e.sub,
                                                            .Ftext = telegram.Ftext,
                                                            .Frequestapp = asUnknown}));
    // The result is true even when the pipeline was closed and nothing was queued.
    return true;
}
