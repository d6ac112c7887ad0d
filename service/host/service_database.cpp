// The configuration database at start: creation and migration, then the service's connection.
// A database that cannot serve ends the start (start_failed): the service never runs without one.
#include "common/schema/configuration_check.h"
#include "service/core/settings/migration_switches.h"
#include "service/host/bvwinservice.h"

#include <QMutexLocker>

void TBVWinService::create_and_migrate_database() {
    const auto s = settings();
    try {
        run_service_migration(
            s->db_file(), migration_switches(*s), [this](const QString& text) { writelog(text); },
            TExistingDatabase::CheckFirst);
    } catch (const TDatabaseRefused&) {
        database_refused_ = true; // the file stays as it is: nothing opens it any more
        throw;
    }
}

void TBVWinService::open_database() {
    DM_service.set_disconnect_event([this] {
        if (debug_level() > 98)
            writelog(QStringLiteral("DB ADOConnectionDisconnect"));
    });
    DM_service.open(settings()->db_file(), [this](const QString& text) { writelog(text); });
    QStringList missing;
    {
        QMutexLocker lock(&DM_service.db_lock());
        missing = missing_configuration_tables(DM_service.connection());
    }
    if (!missing.isEmpty()) {
        DM_service.close();
        throw TDatabaseError(QStringLiteral("Datenbank [%1] ohne die Tabellen %2")
                                 .arg(settings()->db_file(), missing.join(QStringLiteral(", "))));
    }
}
