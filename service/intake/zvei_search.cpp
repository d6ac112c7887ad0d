// ZVEI search: the configured `zvei` rows of one telegram, run by the dispatcher in the main thread.
#include "service/host/bvwinservice.h"

#include <exception>

bool TBVWinService::alarm_zvei_search(const QString& zvei, const QString& sirene, TRequestApp requestapp) {
    writelog(QStringLiteral("alarm_zvei_search:[%1][%2]").arg(zvei, sirene));
    WebLog.insert_webdata(dsZVEI, QStringLiteral("ZVEI [%1][%2]").arg(zvei, sirene), false, asUnknown);

    const bool iow = settings()->ini_iow_aktiv;
    // The database lock is held for the query and its row loop (before any queue lock).
    QMutexLocker db(&DM_service.db_lock());
    QList<QVariantMap> rows;
    try {
        rows = DM_service.query(QStringLiteral("SELECT * FROM zvei\n"
                                               "WHERE [ZVEI]=:ZVEI\n"
                                               "AND ([ZVEI_SIRENE]=:SIRENE\n"
                                               "OR [ZVEI_SIRENE]='*') \n"
                                               "AND AKTIV<>0"),
                                {{QStringLiteral("ZVEI"), zvei}, {QStringLiteral("SIRENE"), sirene}});
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! alarm_zvei_search [%1]").arg(QString::fromUtf8(e.what())));
        return false;
    }

    for (const QVariantMap& row : std::as_const(rows)) {
        const int id = row.value(QStringLiteral("ID")).toInt();
        if (row.value(QStringLiteral("CHECKINTERVAL")).toInt() >= 1) {
            // A supervised test code: it raises no alarm, it only shows that the code arrives.
            writelog(QStringLiteral("kein Alarm, nur Update"));
            continue;
        }
        writelog(QStringLiteral("normaler Alarm"));
        queues().ZVEI_API_Queue.push({.Fzveiid = id, .Frequestapp = requestapp});
        if (iow)
            queues().IOW_Out_Queue.push({.Falarmfrom = QStringLiteral("ZVEI"), .Falarmfromid = id});
        queues().ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("ZVEI"), .Falarmfromid = id});
    }
    return true;
}
