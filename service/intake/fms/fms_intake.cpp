// FMS intakes, by vehicle code and by ISSI, in the delivering thread.
#include "service/intake/fms/fms_intake.h"

#include "common/text/hex_text.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/alarm_records.h"
#include "service/intake/telegram_accept.h"

void TFmsIntake::alarm_fms_add(const TFmsTelegram& telegram, TJournalRef read) {
    // The four telegram fields are bound by position. The settings handle is taken once for the
    // filter, autolearn and proxy decisions.
    const auto& [kennung, status, text, richtung] = telegram;
    const auto s = ctx_.settings();
    if (ctx_.debug_level() > 2) {
        ctx_.writelog(QStringLiteral("alarm_fms_add [%1][%2][%3][%4]").arg(kennung, status, richtung, text));
        ctx_.writelog(QStringLiteral("alarm_fms_is_double: [%1][%2][%3]").arg(kennung, status, richtung));
    }

    // One timestamp serves both the double record and the double check.
    const QDateTime now = ctx_.now();
    // The telegram is accepted only when alarm_double reports no double. The journal reference is
    // moved into accept_telegram together with the queue object, the OK line and FMS_Queue.
    if (!alarm_double(ctx_, TDoubleKind::FMS_KENNUNG,
                      fms_kennung_alarm_record(kennung, status, richtung, text, now), now,
                      QStringLiteral("Doppelalarm (ignoriert) [%1][%2]").arg(kennung, status)))
        accept_telegram(
            ctx_,
            TFMS_QueueObject{.Fkennung = kennung, .Fstatus = status, .Ftext = text, .Frichtung = richtung},
            std::move(read),
            QStringLiteral("OK Alarm: [%1][%2][%3][%4]").arg(kennung, status, richtung, text),
            ctx_.queues().FMS_Queue, [&] {
                // The callback given to accept_telegram learns the vehicle code only while
                // autolearn is on.
                if (s->fms.autolearn)
                    alarm_fms_kennung_learn(kennung);
            });

    // The proxy re-sends every telegram, doubles included; without a running proxy the copy
    // would only pile up.
    if (s->message_proxy_monitord.aktiv && ctx_.pipeline_open())
        ctx_.queues().PROXY_Queue.push({.FDataSource = dsFMS,
                                        .Ffms_kennung = kennung,
                                        .Ffms_status = status,
                                        .Ffms_richtung = richtung,
                                        .Ffms_text = text_to_hex(text)});
}

// The ISSI path writes its entry line at every level. It queues a fixed direction "0", no text and
// an empty journal reference, and makes no autolearn call and no proxy copy.
void TFmsIntake::alarm_fms_issi_add(const QString& issi, const QString& status) {
    ctx_.writelog(QStringLiteral("alarm_fms_issi_add [%1][%2]").arg(issi, status));
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("alarm_fms_issi_is_double: [%1][%2]").arg(issi, status));

    const QDateTime now = ctx_.now();
    if (!alarm_double(ctx_, TDoubleKind::FMS_ISSI, fms_issi_alarm_record(issi, status, now), now,
                      QStringLiteral("Doppelalarm (ignoriert) [%1][%2]").arg(issi, status)))
        accept_telegram(
            ctx_, TFMS_QueueObject{.Fissi = issi, .Fstatus = status, .Frichtung = QStringLiteral("0")},
            TJournalRef{}, QStringLiteral("OK Alarm: [%1][%2]").arg(issi, status), ctx_.queues().FMS_Queue);
}
