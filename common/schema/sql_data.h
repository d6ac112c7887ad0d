#pragma once

#include "common/schema/script_set.h"

#include <QString>

// The schema scripts of the configuration database (SQLite dialect, statements separated by
// "[EXEC]"). Column conventions: every text column COLLATE NOCASE, long texts TEXT (never numeric
// affinity), yes/no columns INTEGER NOT NULL DEFAULT 0/1, counters INTEGER PRIMARY KEY AUTOINCREMENT.

// The statement that closes step `step` of `table`: sets its row in tabellenversion.
QString version_update_statement(const QString& table, int step);

// Adds the scripts that the alarm service holds: every table of its groups plus melder, api_melder,
// battery and api_battery, which only the administration program runs. A larger set starts from
// this one and appends its own later steps and tables.
void add_service_scripts(TScriptSet& set);

// The service's set, built once.
const TScriptSet& service_script_set();

// The administration program's set: the service's set, then sds step 5, textverarbeitung_zeile
// step 2, suchen_ersetzen and suchen_ersetzen_detail. Built once.
const TScriptSet& admin_script_set();
