#pragma once

#include "admin/db/data_tree_model.h"

#include <QString>

class TDM1;
struct TDbTable;

// One category of the search-and-replace catalogue (suchen_ersetzen).
struct TSuchenErsetzenData {
    int id = 0;
    QString bezeichnung;
    bool aktiv = false; // never stored: a category keeps AKTIV 1

    friend bool operator==(const TSuchenErsetzenData&, const TSuchenErsetzenData&) = default;
};

// One rule of a category (suchen_ersetzen_detail).
struct TSuchenErsetzenDetailData {
    int id = 0;
    int typid = 0;       // the category's ID
    QString bezeichnung; // the rule's name, also its replacement text
    QString searchtext;
    QString regex;
    bool ersetzen = false;
    bool aktiv = false;

    friend bool operator==(const TSuchenErsetzenDetailData&, const TSuchenErsetzenDetailData&) = default;
};

// The data of one node of the catalogue tree: a category (Fisfolder) or a rule.
class TTreeDataSEClass {
public:
    QString Fbezeichnung;
    QString Fsearchtext;
    QString Fregex;
    bool Fisfolder = false;
    qint32 Fid = 0;
    bool Faktiv = false;
    bool Fersetzen = false;
};

// The catalogue tree: categories with their rules below them.
using TSuchenErsetzenTreeModel = TDataTreeModel<TTreeDataSEClass>;

// Writes log a failure's message and give their failure result; the loaders raise TDatabaseError.

extern const TDbTable kSuchenErsetzenTable;       // suchen_ersetzen
extern const TDbTable kSuchenErsetzenDetailTable; // suchen_ersetzen_detail, TYPID

int insert_db_suchen_ersetzen(TDM1& dm, const TSuchenErsetzenData& data);
// The number of rows changed (0 also for a category that no longer exists); 0 on failure.
int update_db_suchen_ersetzen(TDM1& dm, const TSuchenErsetzenData& data);
bool delete_db_suchen_ersetzen(TDM1& dm, int id);
int insert_db_suchen_ersetzen_detail(TDM1& dm, const TSuchenErsetzenDetailData& data);
// Never moves a rule to another category; the number of rows changed, 0 on failure.
int update_db_suchen_ersetzen_detail(TDM1& dm, const TSuchenErsetzenDetailData& data);
bool delete_db_suchen_ersetzen_detail(TDM1& dm, int id);
bool delete_db_suchen_ersetzen_detail_with_typid(TDM1& dm, int typid);

// One node per category (by name) under `parent`, each with its rules (by ID), read through the
// data module's catalogue queries, which are closed afterwards.
void load_db_suchen_ersetzen_nodes(TDM1& dm, TSuchenErsetzenTreeModel& tree, const QModelIndex& parent);
void load_db_suchen_ersetzen_detail_nodes(TDM1& dm, TSuchenErsetzenTreeModel& tree, const QModelIndex& node,
                                          int id);
