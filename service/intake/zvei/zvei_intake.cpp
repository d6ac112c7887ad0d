// ZVEI intake: double test, alarm record and queue item, in the delivering thread.
#include "service/intake/zvei/zvei_intake.h"

#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/journal_telegram.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/intake/alarm_records.h"

void TZveiIntake::alarm_zvei_add(const QString& zvei, const QString& sirene, const QString& channel,
                                 TRequestApp requestapp, TJournalRef read) {
    const auto s = ctx_.settings();
    const int level = ctx_.debug_level();
    if (level > 2) {
        ctx_.writelog(QStringLiteral("alarm_zvei_add:[%1][%2][%3]").arg(zvei, sirene, channel));
        ctx_.writelog(QStringLiteral("alarm_zvei_is_double:[%1][%2]").arg(zvei, sirene));
    }

    const QDateTime now = ctx_.now();
    const PAlarmData record = zvei_alarm_record(zvei, sirene, now);
    const TDoubleTest test{TDoubleKind::ZVEI, s->alarm_doppel_timeout(), false};
    if (ctx_.alarm_list().add_unless_double(test, record, now) > 0) {
        ctx_.writelog(QStringLiteral("Doppelalarm (ignoriert):[%1]").arg(zvei));
    } else {
        // The journal row is written before the line that names the telegram accepted.
        TZVEI_QueueObject item{.Fzvei = zvei, .Fsirene = sirene, .Frequestapp = requestapp};
        const bool open = ctx_.pipeline_open();
        if (open)
            item = journaled(ctx_, std::move(item), std::move(read));
        ctx_.writelog(QStringLiteral("OK Alarm:[%1]").arg(zvei));
        if (open)
            ctx_.queues().ZVEI_Queue.push(std::move(item));
    }

    // The proxy re-sends every telegram, doubles included; without a running proxy the copy
    // would only pile up.
    if (s->message_proxy_monitord.aktiv && ctx_.pipeline_open())
        ctx_.queues().PROXY_Queue.push({.FDataSource = dsZVEI, .Fzvei = zvei, .Fzvei_sirene = sirene});
    // The reception log records every code, doubles included.
    ctx_.reception_log().insert_zvei(zvei, now);
}
