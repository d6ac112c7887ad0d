#pragma once

#include "admin/db/iow_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// IO-Warrior inputs (iow), the groups an input raises (api_iow_in) and the outputs that a source
// of any kind switches (api_iow_out, keyed by ALARMFROM and ALARMFROMID; its loader is
// load_db_iow_out_api_nodes of tree_loaders.h). Writes log a failure's message and give their
// failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kIowTable;           // iow
extern const TDbTable kIowInputLinkTable;  // api_iow_in, IOWID
extern const TDbTable kIowOutputLinkTable; // api_iow_out

// An input row as the table iow holds it, and an output link as api_iow_out holds it (its HOLDTIME
// in dauer; no ONDELAY).
TIowData read_iow(const QSqlRecord& row);
TIowData read_iow_out_api(const QSqlRecord& row);

// The tree's text of an output link: "IOW [serial][pin][hold]", or "IOW [pin][hold]" without a
// serial number.
QString iow_output_link_text(const TIowData& link);

int insert_db_iow(TDM1& dm, const TIowData& data);
// Writes the row data.id.
bool update_db_iow(TDM1& dm, const TIowData& data);
bool delete_db_iow(TDM1& dm, int id);
bool update_db_iow_aktiv(TDM1& dm, int id, bool aktiv);

// Insert and update write the record's key, group, message and DELAY.
int insert_db_iow_in_api(TDM1& dm, const TZuordnungData& data, int iowid);
bool update_db_iow_in_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_iow_in_api(TDM1& dm, int id);
bool delete_db_iow_in_api_with_iowid(TDM1& dm, int iowid);
bool delete_db_iow_in_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_iow_in_api_with_iowid(TDM1& dm, int iowid);
bool update_db_iow_in_api_aktiv(TDM1& dm, int id, bool aktiv);

// An output link; INVERTIERT stays 0 (only the update writes it).
// The record's serial number, pin and hold time under the source word and row.
int insert_db_iow_out_api(TDM1& dm, const TIowData& data, const QString& alarmfrom, int alarmfromid);
// Writes the record's serial number, pin, hold time and INVERTIERT to the link `id`.
bool update_db_iow_out_api(TDM1& dm, const TIowData& data, int id);
bool delete_db_iow_out_api(TDM1& dm, int id);
bool update_db_iow_out_api_aktiv(TDM1& dm, int id, bool aktiv);

// Input rows always get their output links (the folder exists only with [iow] show).
void load_db_iow_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_iow_in_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int iowid);
