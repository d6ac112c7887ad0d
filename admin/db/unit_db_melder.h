#pragma once

#include "admin/db/melder_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// Pager receivers (melder) and their group links (api_melder). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kMelderTable;     // melder
extern const TDbTable kMelderLinkTable; // api_melder, MELDERID

// The record of a melder row (regex and is_editmode, which are not stored, stay empty).
TMelderData read_melder(const QSqlRecord& row);

int insert_db_melder(TDM1& dm, const TMelderData& data);
bool update_db_melder(TDM1& dm, const TMelderData& data);
bool delete_db_melder(TDM1& dm, int id);
bool update_db_melder_aktiv(TDM1& dm, int id, bool aktiv);

// A new link keeps DELAY 0; the update writes it.
int insert_db_melder_api(TDM1& dm, const TZuordnungData& data, int melderid);
bool update_db_melder_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_melder_api(TDM1& dm, int id);
bool delete_db_melder_api_with_melderid(TDM1& dm, int melderid);
// Every link of a key, for the deletion of a key with all its links.
bool delete_db_melder_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_melder_api_with_melderid(TDM1& dm, int melderid);
bool update_db_melder_api_aktiv(TDM1& dm, int id, bool aktiv);

// Receiver rows have group links only, ordered by key, then link ID.
void load_db_melder_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_melder_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int melderid);
