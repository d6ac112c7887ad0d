#pragma once

#include "admin/db/dm_query.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class TDM1;

// The action lists' data module: the page "Aktion"'s three queries (action items, action lists,
// the positions of the current list) on TDM1's connection, and every statement on actionlist,
// actionitem and actionlist2item. Main thread only.
//
// The statements run on TDM1's scratch query and catch nothing: a failure raises TDatabaseError to
// the handler that called it. A count or the highest position is read, an insert gives the new
// row's ID, an update or a delete gives true.
class Tdm_action : public QObject {
    Q_OBJECT
public:
    explicit Tdm_action(TDM1& dm, QObject* parent = nullptr);

    TDM1& dm() { return dm_; }

    // Binds the queries to TDM1's connection and opens qry_actionitem, qry_actionlist (whose
    // opening builds the positions of its first list) and qry_actionlist2item, in this order.
    void open_queries();
    // Closes the three queries (before TDM1's connection closes).
    void close_queries();

    int insert_db_actionlist(const QString& bezeichnung);
    bool update_db_actionlist(int id, const QString& bezeichnung);
    bool delete_db_actionlist(int id);
    int count_db_actionlist2item_with_actionlistid(int actionlistid);

    int insert_db_actionitem(const QString& bezeichnung, int typ, const QString& parameter);
    // Name and parameter list only: the type of a stored item never changes.
    bool update_db_actionitem(int id, const QString& bezeichnung, const QString& parameter);
    bool delete_db_actionitem(int id);
    int count_db_actionlist2item_with_actionitemid(int actionitemid);

    // The list's highest position, 0 for a list without positions; 0 without asking the database
    // while qry_actionlist is closed.
    int get_db_actionlist2item_max_reihenfolge(int actionlistid);
    bool insert_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge);
    // Puts another item at the list's position `reihenfolge`.
    bool update_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge);
    bool delete_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge);

    TDMQuery qry_actionitem;      // every item by name
    TDMQuery qry_actionlist;      // every list by name
    TDMQuery qry_actionlist2item; // the positions of the current list, in order, with the item's name

public slots:
    // The positions of row `row` of qry_actionlist (no such row: none); only while it is open.
    void ds_actionlistDataChange(int row);

private:
    TDM1& dm_;
};

// Every action list as (ID, name), by name: the choices of an action-list link.
QList<QPair<int, QString>> get_db_actionlists(TDM1& dm);
