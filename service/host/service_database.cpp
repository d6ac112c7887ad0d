// The configuration database at start: creation and migration, then the service's connection.
#include "service/core/settings/migration_switches.h"
#include "service/host/bvwinservice.h"

void TBVWinService::create_and_migrate_database() {
    const auto s = settings();
    run_service_migration(s->db_file(), migration_switches(*s),
                          [this](const QString& text) { writelog(text); });
}

void TBVWinService::open_database() {
    DM_service.set_disconnect_event([this] {
        if (debug_level() > 98)
            writelog(QStringLiteral("DB ADOConnectionDisconnect"));
    });
    DM_service.open(settings()->db_file(), [this](const QString& text) { writelog(text); });
}
