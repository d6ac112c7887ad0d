#pragma once
// The clean-up of an API key that the alarm API no longer knows (error code 100): the key's rows
// go from every link table of a source and from its group list, then from the device, battery,
// HTTP-trigger and MQTT links, which would otherwise go on sending requests the alarm API refuses.
// The key itself, its output and action-list links stay.

#include "common/schema/link_tables.h"
#include "service/core/database/tdm_service.h"
#include "service/core/log_callback.h"

#include <QString>

// Deletes the key's rows of one table; the number of rows deleted, or -1 on failure (logged).
// Takes the database lock.
int delete_db_table_apikey(TDM_service& db, const TApiKeyLinkTable& table, const QString& apikey,
                           const TLogCallback& log);

// Runs the routine of every table of apikey_link_tables in its order, each with its log lines; a
// failed one does not stop the rest.
void delete_db_all_apikey(TDM_service& db, const QString& apikey, const TLogCallback& log);
