/*
 * Maps each log slot's handler name to a fixed prefix through a static table and defines every
 * slot with one macro, so each writes prefix plus text through the abstract writelog. The macro
 * turns the slot's own name into the lookup key and searches once, on the slot's first call; the
 * prefix is then kept in a function-local static, which C++ initializes only once even when two
 * threads enter together. A name missing from the table gets an empty prefix, so its text is
 * written bare.
 */
#include "service/host/log_routes.h"

#include <cstring>

namespace {

// Both fields point at string literals, so the table owns nothing and needs no cleanup.
struct Route {
    const char* handler;
    const char* prefix;
};

// Every route: handler and the fixed prefix of its lines.
constexpr Route routes[] = {
    {"workData_ACTIONLIST_logging", "ACTIONLIST: "},
    {"workData_CULT_logging", "CULT: "},
    {"workData_CDW_logging", "CDW: "},
    {"workData_FMS32_logging", "FMS32: "},
    {"workData_FOLDERWATCH_logging", "FOLDERWATCH: "},
    {"workData_GSM_logging", "GSM: "},
    {"workData_HTTPTRIGGERSERVER_logging", "HTTPTRIGGERSERVER: "},
    {"workData_HTTP_logging", "HTTP: "},
    {"workData_IOW_logging", "IOW: "},
    {"workData_LARDIS_logging", "LARDIS1: "},
    {"workData_LARDIS_logging2", "LARDIS2: "},
    {"workData_MELDERIP_logging", "MELDERIP1: "},
    {"workData_MELDERIP_2_logging", "MELDERIP2: "},
    {"workData_MELDERIP_3_logging", "MELDERIP3: "},
    {"workData_MELDERIP_4_logging", "MELDERIP4: "},
    {"workData_MELDERIP_5_logging", "MELDERIP5: "},
    {"workData_MELDERIP_6_logging", "MELDERIP6: "},
    {"workData_MELDER_logging1", "MELDER1: "},
    {"workData_MELDER_logging2", "MELDER2: "},
    {"workData_MELDER_logging3", "MELDER3: "},
    {"workData_MELDER_logging4", "MELDER4: "},
    {"workData_MELDER_logging5", "MELDER5: "},
    {"workData_MELDER_logging6", "MELDER6: "},
    {"workData_MONITORD_logging", "MONITORD: "},
    {"workData_MQTT_logging", "MQTT: "},
    {"workData_MULTICASTRECIVER_logging", "MULTICAST: "},
    {"workData_ONBATTERY_logging", "BATTERY: "},
    {"workData_BVHTTP_logging", "BVHTTP: "},
    {"workData_POC32_logging", "POCS32: "},
    {"workData_PROXY_logging", "PROXY: "},
    {"workData_RTS_logging", "RTS: "},
    {"workData_SQLiteLogger_logging", "SQL-Logger: "},
    {"workData_TETRACONTROL_logging", "TETRACONTROL: "},
    {"workData_TETRA_logging1", "TETRA1: "},
    {"workData_TETRA_logging2", "TETRA2: "},
    {"workData_TETRA_logging3", "TETRA3: "},
    {"workData_TETRA_logging4", "TETRA4: "},
    {"workData_TETRA_logging5", "TETRA5: "},
    {"workData_TETRA_logging6", "TETRA6: "},
    {"workData_WEBSOCKET_logging", "WebSocket: "},
    {"workData_WUS_logging", "WUS: "},
    {"workData_SOUND1_logging", "sound1: "},
    {"workData_SOUND2_logging", "sound2: "},
    {"workData_SOUND3_logging", "sound3: "},
    {"workData_SOUND4_logging", "sound4: "},
    {"workData_SOUND_logging", "sound: "},
};

} // namespace

// A linear search with strcmp; the first matching row wins, and an unknown or misspelled name
// falls through to the empty string.
QString TServiceLogRoutes::route_prefix(const char* handler) {
    for (const Route& r : routes)
        if (std::strcmp(r.handler, handler) == 0)
            return QString::fromLatin1(r.prefix);
    return {};
}

// Stands outside the table: the plain "TETRA: " prefix has no slot of its own, unlike the numbered
// TETRA1 to TETRA6 routes.
void TServiceLogRoutes::writelog_TETRA(const QString& text) {
    writelog(QStringLiteral("TETRA: ") + text);
}

// Each slot looks up its own prefix once and writes prefix + text.
#define BV_ROUTE(handler)                                                                                    \
    void TServiceLogRoutes::handler(const QString& text) {                                                   \
        static const QString prefix = route_prefix(#handler);                                                \
        writelog(prefix + text);                                                                             \
    }

// The key passed to route_prefix is the slot's own name, so renaming a slot without its table row
// leaves it with an empty prefix; prefixes need not follow the name, as workData_ONBATTERY_logging
// writes "BATTERY: " and workData_POC32_logging "POCS32: ".
BV_ROUTE(workData_ACTIONLIST_logging)
BV_ROUTE(workData_CULT_logging)
BV_ROUTE(workData_CDW_logging)
BV_ROUTE(workData_FMS32_logging)
BV_ROUTE(workData_FOLDERWATCH_logging)
BV_ROUTE(workData_GSM_logging)
BV_ROUTE(workData_HTTPTRIGGERSERVER_logging)
BV_ROUTE(workData_HTTP_logging)
BV_ROUTE(workData_IOW_logging)
BV_ROUTE(workData_LARDIS_logging)
BV_ROUTE(workData_LARDIS_logging2)
BV_ROUTE(workData_MELDERIP_logging)
BV_ROUTE(workData_MELDERIP_2_logging)
BV_ROUTE(workData_MELDERIP_3_logging)
BV_ROUTE(workData_MELDERIP_4_logging)
BV_ROUTE(workData_MELDERIP_5_logging)
BV_ROUTE(workData_MELDERIP_6_logging)
BV_ROUTE(workData_MELDER_logging1)
BV_ROUTE(workData_MELDER_logging2)
BV_ROUTE(workData_MELDER_logging3)
BV_ROUTE(workData_MELDER_logging4)
BV_ROUTE(workData_MELDER_logging5)
BV_ROUTE(workData_MELDER_logging6)
BV_ROUTE(workData_MONITORD_logging)
BV_ROUTE(workData_MQTT_logging)
BV_ROUTE(workData_MULTICASTRECIVER_logging)
BV_ROUTE(workData_ONBATTERY_logging)
BV_ROUTE(workData_BVHTTP_logging)
BV_ROUTE(workData_POC32_logging)
BV_ROUTE(workData_PROXY_logging)
BV_ROUTE(workData_RTS_logging)
BV_ROUTE(workData_SQLiteLogger_logging)
BV_ROUTE(workData_TETRACONTROL_logging)
BV_ROUTE(workData_TETRA_logging1)
BV_ROUTE(workData_TETRA_logging2)
BV_ROUTE(workData_TETRA_logging3)
BV_ROUTE(workData_TETRA_logging4)
BV_ROUTE(workData_TETRA_logging5)
BV_ROUTE(workData_TETRA_logging6)
BV_ROUTE(workData_WEBSOCKET_logging)
BV_ROUTE(workData_WUS_logging)
BV_ROUTE(workData_SOUND1_logging)
BV_ROUTE(workData_SOUND2_logging)
BV_ROUTE(workData_SOUND3_logging)
BV_ROUTE(workData_SOUND4_logging)
BV_ROUTE(workData_SOUND_logging)

#undef BV_ROUTE
