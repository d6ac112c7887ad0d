// Vehicle codes and current status in the configuration database. Each statement runs on the
// calling thread's own connection under the database lock, so it is serialised with every other
// use of the database.
#include "service/intake/fms/fms_intake.h"

#include "common/text/exception_text.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"

#include <optional>

namespace {

// The number of `fms` rows that carry the code, or nothing when the count failed (logged).
std::optional<int> count_fms_kennung(TPipelineContext& ctx, const QString& kennung) {
    TDM_service& dm = ctx.database();
    QMutexLocker db(&dm.db_lock());
    try {
        return static_cast<int>(dm.query(QStringLiteral("SELECT ID FROM fms WHERE [KENNUNG]=:kennung"),
                                         {{QStringLiteral(":kennung"), kennung}})
                                    .size());
    } catch (...) {
        ctx.writelog(QStringLiteral("!!! alarm_fms_kennung_check: [%1]")
                         .arg(exception_text(std::current_exception())));
        return std::nullopt;
    }
}

} // namespace

bool TFmsIntake::alarm_fms_kennung_check(const QString& kennung) {
    const std::optional<int> count = count_fms_kennung(ctx_, kennung);
    return count && *count >= 1;
}

bool TFmsIntake::alarm_fms_kennung_insert(const QString& kennung) {
    TDM_service& dm = ctx_.database();
    QMutexLocker db(&dm.db_lock());
    try {
        // The other columns of the unique index get empty texts rather than NULL, so that the
        // index refuses a second learned row of the same code.
        dm.exec(QStringLiteral("INSERT INTO [fms]\n"
                               " ([KENNUNG], [ISSI], [STATUS]) VALUES (:kennung, '', '')"),
                {{QStringLiteral(":kennung"), kennung}});
    } catch (...) {
        ctx_.writelog(QStringLiteral("!!! alarm_fms_kennung_insert: [%1]")
                          .arg(exception_text(std::current_exception())));
        return false;
    }
    return true;
}

void TFmsIntake::alarm_fms_kennung_learn(const QString& kennung) {
    if (kennung.trimmed().isEmpty())
        return; // no vehicle to learn
    QMutexLocker db(&ctx_.database().db_lock());
    const std::optional<int> count = count_fms_kennung(ctx_, kennung);
    if (!count || *count > 0)
        return;
    ctx_.writelog(QStringLiteral("neu anlegen: [%1]").arg(kennung));
    alarm_fms_kennung_insert(kennung);
}

bool TFmsIntake::alarm_fms_status_set(const QString& kennung, const QString& status, bool by_issi) {
    // By ISSI, rows whose code is that ISSI are stored as well.
    const QString sql = by_issi ? QStringLiteral("UPDATE [fms]\n"
                                                 "SET [CURRENTSTATUS]=:status WHERE [ISSI]=:issi OR "
                                                 "[KENNUNG]=:kennung")
                                : QStringLiteral("UPDATE [fms]\n"
                                                 "SET [CURRENTSTATUS]=:status WHERE [KENNUNG]=:kennung");
    QVariantMap params{{QStringLiteral(":status"), status}, {QStringLiteral(":kennung"), kennung}};
    if (by_issi)
        params.insert(QStringLiteral(":issi"), kennung);
    TDM_service& dm = ctx_.database();
    QMutexLocker db(&dm.db_lock());
    try {
        dm.exec(sql, params);
    } catch (...) {
        ctx_.writelog(
            QStringLiteral("!!! alarm_fms_status_set [%1]").arg(exception_text(std::current_exception())));
        return false;
    }
    return true;
}
