/*
 * Implements Tdm_action: three queries on TDM1's connection for the action page, and one routine
 * per change to actionlist, actionitem and actionlist2item. The opened signal of qry_actionlist
 * builds the positions of its first list, and ds_actionlistDataChange rebuilds them for any other
 * row. Every routine goes through the db_routine helpers on TDM1's scratch query with Unguarded,
 * so a failure raises TDatabaseError. A count or a read must be taken before the next routine
 * runs.
 */
#include "admin/db/dm_action.h"

#include "admin/db/db_routine.h"
#include "admin/db/dm1.h"

#include <QSqlQuery>

namespace {

// Every routine here raises on failure instead of logging.
constexpr TDbFailure kUnguarded = TDbFailure::Unguarded;

// Statements and bind names are plain ASCII, which Latin-1 conversion keeps as written.
QString s(const char* statement) {
    return QString::fromLatin1(statement);
}

} // namespace

Tdm_action::Tdm_action(TDM1& dm, QObject* parent)
    : QObject(parent), qry_actionitem(s("SELECT * FROM actionitem ORDER BY BEZEICHNUNG")),
      qry_actionlist(s("SELECT * FROM actionlist ORDER BY BEZEICHNUNG")), dm_(dm) {
    // Opening the list query reloads the positions for its row 0; this is how qry_actionlist2item
    // first gets a statement.
    connect(&qry_actionlist, &TDMQuery::opened, this, [this] { ds_actionlistDataChange(0); });
}

void Tdm_action::open_queries() {
    // The connection name is read at this call, so open_queries has to follow
    // TDM1::open_connection, and a reconnect needs another call.
    for (TDMQuery* query : {&qry_actionitem, &qry_actionlist, &qry_actionlist2item})
        query->set_connection(dm_.connection_name());
    qry_actionitem.open();
    qry_actionlist.open();
    // Built by the list's opening; a query without a statement would not run.
    if (!qry_actionlist2item.statement().isEmpty())
        qry_actionlist2item.open();
}

void Tdm_action::close_queries() {
    // Details first, then lists and items: the reverse of the opening order.
    for (TDMQuery* query : {&qry_actionlist2item, &qry_actionlist, &qry_actionitem})
        query->close();
}

void Tdm_action::ds_actionlistDataChange(int row) {
    if (!qry_actionlist.is_open())
        return;
    // The join supplies each position's item name; a position whose item row does not exist drops
    // out of the result.
    qry_actionlist2item.reload(s("SELECT actionitem.BEZEICHNUNG, ACTIONITEMID, ACTIONLISTID, REIHENFOLGE "
                                 "FROM actionlist2item, actionitem "
                                 "WHERE actionlist2item.ACTIONLISTID = :actionlistid "
                                 "AND actionlist2item.ACTIONITEMID = actionitem.ID ORDER BY REIHENFOLGE ASC"),
                               {{s(":actionlistid"), qry_actionlist.value(row, s("ID")).toInt()}});
}

int Tdm_action::insert_db_actionlist(const QString& bezeichnung) {
    // With kUnguarded a failure throws before db_insert could return 0, so a returned value is the
    // new ID.
    return db_insert(dm_, kUnguarded, s("INSERT INTO actionlist (BEZEICHNUNG) VALUES (:bezeichnung)"),
                     {{s(":bezeichnung"), bezeichnung}});
}

bool Tdm_action::update_db_actionlist(int id, const QString& bezeichnung) {
    return db_write(dm_, kUnguarded, s("UPDATE actionlist SET BEZEICHNUNG = :bezeichnung WHERE ID = :id"),
                    {{s(":bezeichnung"), bezeichnung}, {s(":id"), id}});
}

bool Tdm_action::delete_db_actionlist(int id) {
    return db_write(dm_, kUnguarded, s("DELETE FROM actionlist WHERE ID = :id"), {{s(":id"), id}});
}

// Counts by stepping through every matching row: a list with three positions gives 3.
int Tdm_action::count_db_actionlist2item_with_actionlistid(int actionlistid) {
    return db_count(dm_, s("SELECT * FROM actionlist2item WHERE ACTIONLISTID = :actionlistid"),
                    {{s(":actionlistid"), actionlistid}});
}

int Tdm_action::insert_db_actionitem(const QString& bezeichnung, int typ, const QString& parameter) {
    return db_insert(
        dm_, kUnguarded,
        s("INSERT INTO actionitem (BEZEICHNUNG, TYP, PARAMETER) VALUES (:bezeichnung, :typ, :parameter)"),
        {{s(":bezeichnung"), bezeichnung}, {s(":typ"), typ}, {s(":parameter"), parameter}});
}

bool Tdm_action::update_db_actionitem(int id, const QString& bezeichnung, const QString& parameter) {
    return db_write(
        dm_, kUnguarded,
        s("UPDATE actionitem SET BEZEICHNUNG = :bezeichnung, PARAMETER = :parameter WHERE ID = :id"),
        {{s(":bezeichnung"), bezeichnung}, {s(":parameter"), parameter}, {s(":id"), id}});
}

bool Tdm_action::delete_db_actionitem(int id) {
    return db_write(dm_, kUnguarded, s("DELETE FROM actionitem WHERE ID = :id"), {{s(":id"), id}});
}

int Tdm_action::count_db_actionlist2item_with_actionitemid(int actionitemid) {
    return db_count(dm_, s("SELECT * FROM actionlist2item WHERE ACTIONITEMID = :actionitemid"),
                    {{s(":actionitemid"), actionitemid}});
}

int Tdm_action::get_db_actionlist2item_max_reihenfolge(int actionlistid) {
    if (!qry_actionlist.is_open())
        return 0;
    QSqlQuery& query =
        db_select(dm_, s("SELECT MAX(REIHENFOLGE) FROM actionlist2item WHERE ACTIONLISTID = :actionlistid"),
                  {{s(":actionlistid"), actionlistid}});
    // MAX of no row is NULL, which reads 0.
    const int highest = query.next() ? query.value(0).toInt() : 0;
    // Releases the scratch query's result before the next routine reuses it.
    query.finish();
    return highest;
}

bool Tdm_action::insert_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge) {
    return db_write(dm_, kUnguarded,
                    s("INSERT INTO actionlist2item (ACTIONLISTID, ACTIONITEMID, REIHENFOLGE) "
                      "VALUES (:actionlistid, :actionitemid, :reihenfolge)"),
                    {{s(":actionlistid"), actionlistid},
                     {s(":actionitemid"), actionitemid},
                     {s(":reihenfolge"), reihenfolge}});
}

bool Tdm_action::update_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge) {
    // The row is found by list and position, so the item at `reihenfolge` is replaced; if two rows
    // share that position, both change.
    return db_write(dm_, kUnguarded,
                    s("UPDATE actionlist2item SET ACTIONITEMID = :actionitemid "
                      "WHERE ACTIONLISTID = :actionlistid AND REIHENFOLGE = :reihenfolge"),
                    {{s(":actionitemid"), actionitemid},
                     {s(":actionlistid"), actionlistid},
                     {s(":reihenfolge"), reihenfolge}});
}

bool Tdm_action::delete_db_actionlist2item(int actionlistid, int actionitemid, int reihenfolge) {
    // All three values must match. The other positions keep their numbers, so gaps in REIHENFOLGE
    // can arise.
    return db_write(dm_, kUnguarded,
                    s("DELETE FROM actionlist2item WHERE ACTIONLISTID = :actionlistid "
                      "AND ACTIONITEMID = :actionitemid AND REIHENFOLGE = :reihenfolge"),
                    {{s(":actionlistid"), actionlistid},
                     {s(":actionitemid"), actionitemid},
                     {s(":reihenfolge"), reihenfolge}});
}

QList<QPair<int, QString>> get_db_actionlists(TDM1& dm) {
    // Uses the scratch query rather than qry_actionlist, so it needs only TDM1's connection and
    // not the page's queries.
    QSqlQuery& query = db_select(dm, s("SELECT * FROM actionlist ORDER BY BEZEICHNUNG"), {});
    QList<QPair<int, QString>> lists;
    while (query.next())
        lists.append({query.value(QStringLiteral("ID")).toInt(),
                      query.value(QStringLiteral("BEZEICHNUNG")).toString()});
    query.finish();
    return lists;
}
