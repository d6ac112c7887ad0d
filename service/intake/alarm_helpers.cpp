/*
 * Runs a search's query under the database lock, tests stored regular expressions against text and
 * decides whether a source row is only a test row.
 */
#include "service/intake/alarm_helpers.h"

#include "common/regex/regexpr.h"
#include "common/text/exception_text.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"

TSearchRows::TSearchRows(TPipelineContext& ctx, const QString& sql, const QVariantMap& params,
                         const QString& failure)
    : db_(&ctx.database().db_lock()) {
    try {
        rows_ = ctx.database().query(sql, params);
        read_ = true;
    } catch (...) {
        // read_ stays false, so the object tests false.
        ctx.writelog(failure.arg(exception_text(std::current_exception())));
    }
}

bool check_regex(const QString& text, const QString& regex) {
    return TRegExpr(regex).exec(text);
}

bool test_row_update(TPipelineContext& ctx, const QVariantMap& row,
                     const std::function<void(int id)>& checkevent_update) {
    // A missing CHECKINTERVAL reads as 0, so the row is not a test row.
    if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() < 1)
        return false;
    ctx.writelog(QStringLiteral("kein Alarm, nur Update"));
    if (checkevent_update)
        checkevent_update(row.value(QStringLiteral("ID")).toInt());
    return true;
}
