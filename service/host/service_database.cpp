// The configuration database at start: creation and migration, then the service's connection.
#include "common/schema/service_migration.h"
#include "service/host/bvwinservice.h"

void TBVWinService::create_and_migrate_database() {
    const auto s = settings();
    TMigrationSwitches shows;
    shows.qualify = s->qualify.show;
    shows.iow = s->iow.show;
    shows.telnet = s->telnet.show;
    shows.websocket = s->websocket.show;
    shows.timer = s->timer.show;
    run_service_migration(s->db_file(), shows, [this](const QString& text) { writelog(text); });
}

void TBVWinService::open_database() {
    DM_service.open(settings()->db_file(), [this](const QString& text) { writelog(text); });
}
