#pragma once
// The configuration database of a program directory for a process test: made as the service
// makes it, filled on a connection of the test's own, and closed before the program starts.
//
//   prepare_program_database(svc.programDir(), {}, [](TDM_service& db) { db.exec("INSERT ..."); });

#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"

#include <functional>

inline void prepare_program_database(const QString& program_dir, const TMigrationSwitches& switches,
                                     const std::function<void(TDM_service&)>& fill) {
    const QString file = program_dir + QStringLiteral("bvwins.mdb");
    run_service_migration(file, switches, [](const QString&) {});
    TDM_service db;
    db.open(file, [](const QString&) {});
    fill(db);
    db.close();
}
