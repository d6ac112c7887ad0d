#pragma once
// The API keys, their alarm groups and their vehicles (api_keys, api_kuerzel, remote_fms). Writes
// log a failure as "!! DB-Error:[%s]" and give their failure result; reads raise. Writes that
// change what the key grid shows run dm.qry_api_keys again, which reloads the key's details.

#include <QString>

#include <vector>

class TDM1;

// A new key with its customer number; false when it cannot be stored (a key that exists already).
// The key grid is requeried also after a failure.
bool insert_db_api_keys(TDM1& dm, const QString& apikey, const QString& kdnr);
// Deletes the key's groups, then the key (each on its own: a failed first still tries the second);
// true when both ran.
bool delete_db_api_keys(TDM1& dm, const QString& apikey);
// Whether a key with this customer number exists.
bool exists_db_api_keys_with_kdnr(TDM1& dm, const QString& kdnr);
// A new group of a key: the connection's last row ID (no ID of api_kuerzel); 0 on failure.
int insert_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& gruppenname);
// True when exactly one row holds the key's group; a changed name is written to it then.
bool check_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& gruppenname);
// One link table and how many of its rows link a key's group.
struct TGroupLinkCount {
    QString table;
    int links = 0;
};
// The rows of every table of apikey_link_tables that links a key's groups (those with a
// GRUPPENKUERZEL column that exist in this database; api_kuerzel, the groups themselves, aside) that
// link this group of the key, in the list's order. Unguarded (a read).
std::vector<TGroupLinkCount> count_db_group_links(TDM1& dm, const QString& apikey,
                                                  const QString& gruppenkuerzel);
// Deletes one group of a key (a group the alarm API no longer has).
bool delete_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel);
bool update_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& gruppenname);
// A vehicle of a key: its new ID; 0 on failure. Several vehicles may share one KENNUNG.
int insert_db_remote_fms(TDM1& dm, const QString& apikey, const QString& kennung, const QString& opta,
                         const QString& bezeichnung, const QString& issi);
bool delete_db_remote_fms_with_apikey(TDM1& dm, const QString& apikey);
