#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// One texterkennung row. A new record has every number 0, every flag false and every text empty.
struct TTexterkennungData {
    int id = 0;
    QString bezeichnung;
    int typid = 0;
    QString searchtext;
    QString regex;
    bool ersetzen = false;
    bool aktiv = false;
};

// Text recognitions (texterkennung) and their group links (api_texterkennung). Writes swallow a
// failure without a log line and give their failure result; lookups and loaders raise
// TDatabaseError.

void update_db_texterkennung(TDM1& dm, const TTexterkennungData& data);
int insert_db_texterkennung(TDM1& dm, const TTexterkennungData& data);
void delete_db_texterkennung(TDM1& dm, int id);
void update_db_texterkennung_aktiv(TDM1& dm, int id, bool aktiv);

// A new link keeps AKTIV 1, DELAY 0 and an empty FILTER.
int insert_db_texterkennung_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                                const QString& nachricht, int texterkennungid, int textverarbeitungid);
bool update_db_texterkennung_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                                 const QString& nachricht, int id, int textverarbeitungid);
// Points every link that used this text-processing configuration to none; the number of links.
int update_db_texterkennung_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid);
void delete_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid);
void delete_db_texterkennung_api(TDM1& dm, int id);
void delete_db_texterkennung_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid);
void update_db_texterkennung_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_texterkennung_api_apikey(TDM1& dm, int id);
QString get_db_texterkennung_api_gruppenkuerzel(TDM1& dm, int id);

void load_db_texterkennung_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder,
                                 bool iow_show);
void load_db_texterkennung_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                     int texterkennungid);
