#pragma once

#include "admin/db/texterkennung_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

TTexterkennungData read_texterkennung(const QSqlRecord& row);

// Text recognitions (texterkennung) and their group links (api_texterkennung). Writes swallow a
// failure without a log line and give their failure result; lookups and loaders raise
// TDatabaseError.

extern const TDbTable kTexterkennungTable;     // texterkennung
extern const TDbTable kTexterkennungLinkTable; // api_texterkennung, TEXTERKENNUNGID

bool update_db_texterkennung(TDM1& dm, const TTexterkennungData& data);
int insert_db_texterkennung(TDM1& dm, const TTexterkennungData& data);
bool delete_db_texterkennung(TDM1& dm, int id);
bool update_db_texterkennung_aktiv(TDM1& dm, int id, bool aktiv);

// A link with the record's key, group, message and TEXTVERARBEITUNGID; it keeps AKTIV 1, DELAY 0
// and an empty FILTER.
int insert_db_texterkennung_api(TDM1& dm, const TZuordnungData& data, int texterkennungid);
// Writes the record's key, group, message and TEXTVERARBEITUNGID.
bool update_db_texterkennung_api(TDM1& dm, const TZuordnungData& data, int id);
// Points every link that used this text-processing configuration to none; the number of links.
int update_db_texterkennung_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid);
bool delete_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid);
bool delete_db_texterkennung_api(TDM1& dm, int id);
bool delete_db_texterkennung_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid);
bool update_db_texterkennung_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_texterkennung_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder,
                                 bool iow_show);
void load_db_texterkennung_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                     int texterkennungid);
