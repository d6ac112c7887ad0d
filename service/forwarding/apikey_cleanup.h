#pragma once
// The clean-up of an API key that the alarm API no longer knows (error code 100): the key's rows
// go from every link table of a source and from its group list, then from the device, battery,
// HTTP-trigger and MQTT links, which would otherwise go on sending requests the alarm API refuses.
// The key itself, its output and action-list links stay.

#include "service/core/database/tdm_service.h"
#include "service/core/log_callback.h"

#include <QString>
#include <array>

struct TApiKeyTable {
    const char* log_text; // the line written before the routine runs
    const char* routine;  // the routine's name in its log lines
    const char* table;
};

inline constexpr std::array<TApiKeyTable, 15> apikey_cleanup_tables{{
    {"lösche ZVEI", "delete_db_zvei_apikey", "api_zvei"},
    {"lösche FMS", "delete_db_fms_apikey", "api_fms"},
    {"lösche POCSAG", "delete_db_pocsag_apikey", "api_pocsag"},
    {"lösche QUALIFY", "delete_db_qualify_apikey", "api_qualify"},
    {"lösche IOW", "delete_db_iow_in_apikey", "api_iow_in"},
    {"lösche SDS", "delete_db_sds_apikey", "api_sds"},
    {"lösche TELNET", "delete_db_telnet_apikey", "api_telnet"},
    {"lösche WEBSOCKET", "delete_db_websocketkey", "api_websocket"},
    {"lösche TEXTERKENNUNG", "delete_db_texterkennung_apikey", "api_texterkennung"},
    {"lösche REMOTEFMS", "delete_db_remote_fms_apikey", "remote_fms"},
    {"lösche KEYS", "delete_db_apikey", "api_kuerzel"},
    {"lösche MELDER", "delete_db_melder_apikey", "api_melder"},
    {"lösche BATTERY", "delete_db_battery_apikey", "api_battery"},
    {"lösche HTTPTRIGGER", "delete_db_httptrigger_apikey", "api_httptrigger"},
    {"lösche MQTT", "delete_db_mqtt_apikey", "api_mqtt"},
}};

// Deletes the key's rows of one table; the number of rows deleted, or -1 on failure (logged).
// Takes the database lock.
int delete_db_table_apikey(TDM_service& db, const TApiKeyTable& table, const QString& apikey,
                           const TLogCallback& log);

// Runs every routine in its order, each with its log lines; a failed one does not stop the rest.
void delete_db_all_apikey(TDM_service& db, const QString& apikey, const TLogCallback& log);
