// Forwarding of matched FMS rows to the alarm API. Until the requests are built, the calls are
// traced with the members' entry lines and nothing is sent.
#include "service/intake/fms/fms_intake.h"

#include "service/core/pipeline_context.h"

bool TFmsIntake::alarm_fms_to_api(int fmsid, const QString& /*kennung*/, const QString& text) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_fms_to_api:[%1][%2]").arg(fmsid).arg(text));
    return true;
}

bool TFmsIntake::alarm_fms_status_to_api(int fmsid, const QString& kennung, const QString& status,
                                         const QString& /*richtung*/) {
    if (ctx_.debug_level() > 0)
        ctx_.writelog(QStringLiteral("alarm_fms_status_to_api:[%1][%2][%3]").arg(fmsid).arg(kennung, status));
    return true;
}
