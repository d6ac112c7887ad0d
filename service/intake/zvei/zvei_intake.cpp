// ZVEI intake: double test, alarm record and queue item, in the delivering thread.
#include "service/intake/zvei/zvei_intake.h"

#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/intake/alarm_records.h"
#include "service/intake/telegram_accept.h"

void TZveiIntake::alarm_zvei_add(const TZveiTelegram& telegram, TJournalRef read) {
    const auto& [zvei, sirene, channel, requestapp] = telegram;
    const auto s = ctx_.settings();
    const int level = ctx_.debug_level();
    if (level > 2) {
        ctx_.writelog(QStringLiteral("alarm_zvei_add:[%1][%2][%3]").arg(zvei, sirene, channel));
        ctx_.writelog(QStringLiteral("alarm_zvei_is_double:[%1][%2]").arg(zvei, sirene));
    }

    const QDateTime now = ctx_.now();
    if (!alarm_double(ctx_, TDoubleKind::ZVEI, zvei_alarm_record(zvei, sirene, now), now,
                      QStringLiteral("Doppelalarm (ignoriert):[%1]").arg(zvei)))
        accept_telegram(ctx_, TZVEI_QueueObject{.Fzvei = zvei, .Fsirene = sirene, .Frequestapp = requestapp},
                        std::move(read), QStringLiteral("OK Alarm:[%1]").arg(zvei), ctx_.queues().ZVEI_Queue);

    // The proxy re-sends every telegram, doubles included; without a running proxy the copy
    // would only pile up.
    if (s->message_proxy_monitord.aktiv && ctx_.pipeline_open())
        ctx_.queues().PROXY_Queue.push({.FDataSource = dsZVEI, .Fzvei = zvei, .Fzvei_sirene = sirene});
    // The reception log records every code, doubles included.
    ctx_.reception_log().insert_zvei(zvei, now);
}
