#pragma once
// A configuration database made as the service makes it, with one POCSAG row (ID 7, RIC
// "1234567", sub "a") linked to each of the groups under the key "KEYS123456-station".

#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"

#include <QStringList>

inline void write_poc32_link_database(const QString& file, const QStringList& groups,
                                      const QString& nachricht) {
    run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
    TDM_service db;
    db.open(file, [](const QString&) {});
    db.exec("INSERT INTO pocsag (ID, BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
            "VALUES (7, '', '1234567', 'a', 0, '', 1)");
    for (const QString& group : groups)
        db.exec("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
                "VALUES ('KEYS123456-station', :G, 7, :N, 1, 0)",
                {{"G", group}, {"N", nachricht}});
    db.close();
}
