#pragma once
// The tables whose rows hang on an API key, beside the key's own row in api_keys: the group
// links of every source kind and device, the key's vehicles (remote_fms), a WebSocket key of the
// same value (api_websocket) and the key's groups (api_kuerzel). A key that is deleted, or that
// the alarm API no longer knows, leaves no row in any of them. Every table of the schema with an
// APIKEY column but api_keys is one row here (the schema test checks it both ways).
//
// Read by the administration program's key deletion and by the service's key clean-up, which
// logs each table under its line and routine name, in this order.

#include <array>

struct TApiKeyLinkTable {
    const char* table;
    const char* log_text; // the clean-up's line before the table's delete
    const char* routine;  // the clean-up routine's name in its log lines
};

inline constexpr std::array<TApiKeyLinkTable, 15> apikey_link_tables{{
    {"api_zvei", "lösche ZVEI", "delete_db_zvei_apikey"},
    {"api_fms", "lösche FMS", "delete_db_fms_apikey"},
    {"api_pocsag", "lösche POCSAG", "delete_db_pocsag_apikey"},
    {"api_qualify", "lösche QUALIFY", "delete_db_qualify_apikey"},
    {"api_iow_in", "lösche IOW", "delete_db_iow_in_apikey"},
    {"api_sds", "lösche SDS", "delete_db_sds_apikey"},
    {"api_telnet", "lösche TELNET", "delete_db_telnet_apikey"},
    {"api_websocket", "lösche WEBSOCKET", "delete_db_websocketkey"},
    {"api_texterkennung", "lösche TEXTERKENNUNG", "delete_db_texterkennung_apikey"},
    {"remote_fms", "lösche REMOTEFMS", "delete_db_remote_fms_apikey"},
    {"api_kuerzel", "lösche KEYS", "delete_db_apikey"},
    {"api_melder", "lösche MELDER", "delete_db_melder_apikey"},
    {"api_battery", "lösche BATTERY", "delete_db_battery_apikey"},
    {"api_httptrigger", "lösche HTTPTRIGGER", "delete_db_httptrigger_apikey"},
    {"api_mqtt", "lösche MQTT", "delete_db_mqtt_apikey"},
}};
