// ZVEI search: the configured `zvei` rows of one telegram, run by the dispatcher in the main thread.
#include "service/intake/zvei/zvei_intake.h"

#include "service/core/alarms/checkevent_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/weblog/weblog.h"
#include "service/intake/alarm_helpers.h"

// A row for the exact siren field and a row with "*" both match the item. The method returns false
// only when the row set reports failure; a code with no matching rows still returns true.
bool TZveiIntake::alarm_zvei_search(const TZVEI_QueueObject& item) {
    const QString& zvei = item.Fzvei;
    const QString& sirene = item.Fsirene;
    ctx_.writelog(QStringLiteral("alarm_zvei_search:[%1][%2]").arg(zvei, sirene));
    ctx_.web_log().insert_webdata(dsZVEI, QStringLiteral("ZVEI [%1][%2]").arg(zvei, sirene), false,
                                  asUnknown);

    // The IOW setting is read once, before the loop, so every row of this item uses the same
    // value.
    const bool iow = ctx_.settings()->iow.aktiv;
    const TSearchRows rows(ctx_,
                           QStringLiteral("SELECT * FROM zvei\n"
                                          "WHERE [ZVEI]=:ZVEI\n"
                                          "AND ([ZVEI_SIRENE]=:SIRENE\n"
                                          "OR [ZVEI_SIRENE]='*') \n"
                                          "AND AKTIV<>0"),
                           {{QStringLiteral("ZVEI"), zvei}, {QStringLiteral("SIRENE"), sirene}},
                           QStringLiteral("!!! alarm_zvei_search [%1]"));
    if (!rows)
        return false;

    TServiceQueues& queues = ctx_.queues();
    for (const QVariantMap& row : rows) {
        const int id = row.value(QStringLiteral("ID")).toInt();
        // For example, CHECKINTERVAL 0 raises a normal alarm, while 1 or more only stamps the
        // row's check event with the current time.
        if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() >= 1) {
            // A supervised test code: it raises no alarm, it only shows that the code arrives.
            ctx_.writelog(QStringLiteral("kein Alarm, nur Update"));
            ctx_.checkevent_list().checkevent_update(dsZVEI, id, ctx_.now());
            continue;
        }
        ctx_.writelog(QStringLiteral("normaler Alarm"));
        // Each normal row queues, in order, an API item, an IOW item while IOW is active, and an
        // action-list item.
        queues.ZVEI_API_Queue.push(
            follow_on(item, TZVEI_API_QueueObject{.Fzveiid = id, .Frequestapp = item.Frequestapp}));
        if (iow)
            queues.IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("ZVEI"), .Falarmfromid = id});
        queues.ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("ZVEI"), .Falarmfromid = id});
    }
    return true;
}
