// The configuration database at start: creation and migration, then the service's connection.
#include "common/schema/service_migration.h"
#include "service/host/bvwinservice.h"

void TBVWinService::create_and_migrate_database() {
    const auto s = settings();
    TMigrationSwitches shows;
    shows.qualify = s->ini_qualify_show;
    shows.iow = s->ini_iow_show;
    shows.telnet = s->ini_telnet_show;
    shows.websocket = s->ini_websocket_show;
    shows.timer = s->ini_timer_show;
    run_service_migration(s->db_file(), shows, [this](const QString& text) { writelog(text); });
}

void TBVWinService::open_database() {
    DM_service.open(settings()->db_file(), [this](const QString& text) { writelog(text); });
}
