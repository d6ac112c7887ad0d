#include "service/intake/alarm_helpers.h"

#include "common/regex/regexpr.h"
#include "service/core/pipeline_context.h"

bool check_regex(const QString& text, const QString& regex) {
    return TRegExpr(regex).exec(text);
}

bool test_row_update(TPipelineContext& ctx, const QVariantMap& row,
                     const std::function<void(int id)>& checkevent_update) {
    if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() < 1)
        return false;
    ctx.writelog(QStringLiteral("kein Alarm, nur Update"));
    if (checkevent_update)
        checkevent_update(row.value(QStringLiteral("ID")).toInt());
    return true;
}
