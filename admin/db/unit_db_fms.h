#pragma once

#include "admin/db/fms_data.h"

#include <QString>

#include <optional>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
class TOverviewTreeModel;
struct TZuordnungData;

// FMS vehicle codes (fms), their group and vehicle links (api_fms) and the cloud vehicles of a key
// (remote_fms). Writes log a failure's message and give their failure result; lookups and loaders
// raise TDatabaseError.

extern const TDbTable kFmsTable;       // fms
extern const TDbTable kFmsLinkTable;   // api_fms, FMSID
extern const TDbTable kRemoteFmsTable; // remote_fms

// One fms row as its record, every value whole.
TFmsData read_fms(const QSqlRecord& row);

int insert_db_fms(TDM1& dm, const TFmsData& data);
// Writes the row data.id.
bool update_db_fms(TDM1& dm, const TFmsData& data);
// The fms row with this ID; nothing when there is none. Unguarded.
std::optional<TFmsData> get_db_fms(TDM1& dm, int id);
bool delete_db_fms(TDM1& dm, int id);
bool update_db_fms_aktiv(TDM1& dm, int id, bool aktiv);

// A link of the FMS row data.parent_id with the record's key, group, vehicle, message and AKTIV; DELAY stays
// 0 (only the update writes it).
int insert_db_fms_api(TDM1& dm, const TZuordnungData& data);
bool update_db_fms_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_fms_api_with_fmsid(TDM1& dm, int fmsid);
bool delete_db_fms_api(TDM1& dm, int id);
bool delete_db_fms_api_with_apikey(TDM1& dm, const QString& apikey);
bool delete_db_fms_remote_with_apikey(TDM1& dm, const QString& apikey);
int count_db_fms_api_with_fmsid(TDM1& dm, int fmsid);
int count_db_fms_api_with_apikey_kennung_opta(TDM1& dm, const QString& apikey, const QString& kennung,
                                              const QString& opta);
bool update_db_fms_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_fms_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
// A link node holds its row's record; a vehicle link (empty group) shows vehicle_link_text.
void load_db_fms_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int fmsid);
