// ZVEI intake: double test, alarm record and queue item, in the delivering thread.
#include "service/host/bvwinservice.h"

void TBVWinService::alarm_zvei_add(const QString& zvei, const QString& sirene, const QString& channel,
                                   TRequestApp requestapp) {
    const auto s = settings();
    const int level = debug_level();
    if (level > 2) {
        writelog(QStringLiteral("alarm_zvei_add:[%1][%2][%3]").arg(zvei, sirene, channel));
        writelog(QStringLiteral("alarm_zvei_is_double:[%1][%2]").arg(zvei, sirene));
    }

    const QDateTime now = QDateTime::currentDateTime();
    auto record = std::make_shared<TAlarmData>();
    record->ZVEI = zvei;
    record->ZVEI_SIRENE = sirene;
    record->AlarmZeit = now;
    record->DataSource = dsZVEI;
    const TDoubleTest test{TDoubleKind::ZVEI, s->alarm_doppel_timeout(), false};
    if (AlarmList.add_unless_double(test, record, now) > 0) {
        writelog(QStringLiteral("Doppelalarm (ignoriert):[%1]").arg(zvei));
    } else {
        writelog(QStringLiteral("OK Alarm:[%1]").arg(zvei));
        if (pipeline_open())
            queues().ZVEI_Queue.push({.Fzvei = zvei, .Fsirene = sirene, .Frequestapp = requestapp});
    }

    // The proxy re-sends every telegram, doubles included; without a running proxy the copy
    // would only pile up.
    if (s->ini_message_proxy_monitord_aktiv && pipeline_open())
        queues().PROXY_Queue.push({.FDataSource = dsZVEI, .Fzvei = zvei, .Fzvei_sirene = sirene});
}
