#pragma once
// Which optional table groups the service's migration creates, from the [<group>] show switches.

#include "common/schema/service_migration.h"
#include "service/core/settings/service_settings.h"

inline TMigrationSwitches migration_switches(const TServiceSettings& s) {
    TMigrationSwitches shows;
    shows.qualify = s.qualify.show;
    shows.iow = s.iow.show;
    shows.telnet = s.telnet.show;
    shows.websocket = s.websocket.show;
    shows.timer = s.timer.show;
    return shows;
}
