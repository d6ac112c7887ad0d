#pragma once

#include "admin/db/sds_data.h"

#include <QString>

#include <optional>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
class TOverviewTreeModel;
struct TZuordnungData;

// SDS filters (sds) and their text and status links (api_sds). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kSdsTable;     // sds
extern const TDbTable kSdsLinkTable; // api_sds, SDSID

// One sds row as its record, every value whole.
TSDSData read_sds(const QSqlRecord& row);

int insert_db_sds(TDM1& dm, const TSDSData& data);
// The number of rows changed (0 also when no row has data.id); 0 on failure.
int update_db_sds(TDM1& dm, const TSDSData& data);
// The sds row with this ID; nothing when there is none. Unguarded.
std::optional<TSDSData> get_db_sds(TDM1& dm, int id);
bool delete_db_sds(TDM1& dm, int id);
bool update_db_sds_aktiv(TDM1& dm, int id, bool aktiv);

// A link with the record's key, group, vehicle (KENNUNG, OPTA, ISSI), message, AKTIV, DELAY and
// text processing.
int insert_db_sds_api(TDM1& dm, const TZuordnungData& data, int sdsid);
bool update_db_sds_api(TDM1& dm, const TZuordnungData& data, int id);
// Points every link that used this text-processing configuration to none; the number of links.
int update_db_sds_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid);
bool delete_db_sds_api_with_sdsid(TDM1& dm, int sdsid);
bool delete_db_sds_api(TDM1& dm, int id);
bool delete_db_sds_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_sds_api_with_sdsid(TDM1& dm, int sdsid);
int count_db_sds_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel);
bool update_db_sds_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_sds_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
// A link node holds its row's record; a status link (empty group) shows status_link_text.
void load_db_sds_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int sdsid);
