/*
 * Builds the double test from the kind and the configured timeout, then lets the alarm list test
 * and add in one call; a zero count means the telegram is accepted.
 */
#include "service/intake/telegram_accept.h"

#include "service/core/settings/service_settings.h"

bool alarm_double(TPipelineContext& ctx, TDoubleKind kind, const PAlarmData& record, const QDateTime& at,
                  const QString& double_line) {
    const TDoubleTest test{kind, ctx.settings()->alarm_doppel_timeout(), false};
    if (ctx.alarm_list().add_unless_double(test, record, at) == 0)
        return false;
    ctx.writelog(double_line);
    return true;
}
