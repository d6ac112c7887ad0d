// FMS intakes, by vehicle code and by ISSI, in the delivering thread.
#include "service/intake/fms/fms_intake.h"

#include "common/text/hex_text.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/journal_telegram.h"
#include "service/core/queues/service_queues.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/alarm_records.h"

void TFmsIntake::alarm_fms_add(const QString& kennung, const QString& status, const QString& text,
                               const QString& richtung, TJournalRef read) {
    const auto s = ctx_.settings();
    if (ctx_.debug_level() > 2) {
        ctx_.writelog(QStringLiteral("alarm_fms_add [%1][%2][%3][%4]").arg(kennung, status, richtung, text));
        ctx_.writelog(QStringLiteral("alarm_fms_is_double: [%1][%2][%3]").arg(kennung, status, richtung));
    }

    const QDateTime now = ctx_.now();
    const PAlarmData record = fms_kennung_alarm_record(kennung, status, richtung, text, now);
    const TDoubleTest test{TDoubleKind::FMS_KENNUNG, s->alarm_doppel_timeout(), false};
    if (ctx_.alarm_list().add_unless_double(test, record, now) > 0) {
        ctx_.writelog(QStringLiteral("Doppelalarm (ignoriert) [%1][%2]").arg(kennung, status));
    } else {
        // The journal row is written before the line that names the telegram accepted.
        TFMS_QueueObject item{.Fkennung = kennung, .Fstatus = status, .Ftext = text, .Frichtung = richtung};
        const bool open = ctx_.pipeline_open();
        if (open)
            item = journaled(ctx_, std::move(item), std::move(read));
        ctx_.writelog(QStringLiteral("OK Alarm: [%1][%2][%3][%4]").arg(kennung, status, richtung, text));
        if (s->fms.autolearn)
            alarm_fms_kennung_learn(kennung);
        if (open)
            ctx_.queues().FMS_Queue.push(std::move(item));
    }

    // The proxy re-sends every telegram, doubles included; without a running proxy the copy
    // would only pile up.
    if (s->message_proxy_monitord.aktiv && ctx_.pipeline_open())
        ctx_.queues().PROXY_Queue.push({.FDataSource = dsFMS,
                                        .Ffms_kennung = kennung,
                                        .Ffms_status = status,
                                        .Ffms_richtung = richtung,
                                        .Ffms_text = text_to_hex(text)});
}

void TFmsIntake::alarm_fms_issi_add(const QString& issi, const QString& status) {
    const auto s = ctx_.settings();
    ctx_.writelog(QStringLiteral("alarm_fms_issi_add [%1][%2]").arg(issi, status));
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("alarm_fms_issi_is_double: [%1][%2]").arg(issi, status));

    const QDateTime now = ctx_.now();
    const PAlarmData record = fms_issi_alarm_record(issi, status, now);
    const TDoubleTest test{TDoubleKind::FMS_ISSI, s->alarm_doppel_timeout(), false};
    if (ctx_.alarm_list().add_unless_double(test, record, now) > 0) {
        ctx_.writelog(QStringLiteral("Doppelalarm (ignoriert) [%1][%2]").arg(issi, status));
        return;
    }
    TFMS_QueueObject item{.Fissi = issi, .Fstatus = status, .Frichtung = QStringLiteral("0")};
    const bool open = ctx_.pipeline_open();
    if (open)
        item = journaled(ctx_, std::move(item));
    ctx_.writelog(QStringLiteral("OK Alarm: [%1][%2]").arg(issi, status));
    if (open)
        ctx_.queues().FMS_Queue.push(std::move(item));
}
