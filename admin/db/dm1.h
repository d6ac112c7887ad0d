#pragma once

#include "admin/db/dm_query.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>

class QSqlRecord;

// The lines of one text-processing configuration: the first column, CALCFIELD1, is the line's
// label (TDM1::qry_textverarbeitung_zeileCalcFields), computed from the row whenever it is read.
class TTextLineQuery : public TDMQuery {
public:
    using TDMQuery::TDMQuery;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
};

// The administration program's view of the configuration database: its one connection after the
// start-up's migration, the scratch query `qry_temp` of every table routine, one query per table
// for the tree loaders and the pages, and the master-detail reloads. Main thread only.
//
// A master query's reload runs whenever the master has (re)run, for its first row, and whenever
// the page moves to another row (the slots below); each reload closes the details, sets their
// statement for the master's current row and opens them again.
class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* parent = nullptr);
    ~TDM1() override;
    TDM1(const TDM1&) = delete;
    TDM1& operator=(const TDM1&) = delete;

    // Opens the connection to the existing database file (read-write, WAL, busy time-out 5 s);
    // raises TDatabaseError on failure. An open connection is closed first.
    void open_connection(const QString& mdbfile);
    // Closes every query and the connection; nothing happens when none is open.
    void close_connection();
    bool connected() const { return !connection_.isEmpty(); }
    QString connection_name() const { return connection_; }

    // The queries the start-up opens, in its order: zvei, pocsag, fms, remote_fms,
    // typ_texterkennung, textverarbeitung, textverarbeitung_zeile, api_keys, and with
    // `websocket_show` api_websocket and websocket. Raises on the first that fails.
    void open_start_queries(bool websocket_show);

    // The label of a text-processing line (at most 40 characters): "Zeile <LINE>" (TYP 0),
    // "Text <KEYWORD>" with " [<STARTKEYWORD>]" or " [<STARTKEYWORD>]=>[<STOPKEYWORD>]" (TYP 1),
    // "RegEx <KEYWORD>" (TYP 2), empty for any other type.
    static QString qry_textverarbeitung_zeileCalcFields(const QSqlRecord& row);

    // The scratch query of the table routines; each routine replaces the statement before it.
    QSqlQuery qry_temp;

    TDMQuery qry_zvei;
    TDMQuery qry_pocsag;
    TDMQuery qry_fms;
    TDMQuery qry_api_keys; // master of qry_api_kuerzel, qry_api_fms, qry_remote_fms
    TDMQuery qry_api_kuerzel;
    TDMQuery qry_api_fms;
    TDMQuery qry_remote_fms;
    TDMQuery qry_api_websocket;
    TDMQuery qry_websocket;
    TDMQuery qry_sds;
    TDMQuery qry_qualify;
    TDMQuery qry_iow;
    TDMQuery qry_telnet;
    TDMQuery qry_timer;
    TDMQuery qry_melder;
    TDMQuery qry_battery;
    TDMQuery qry_httptrigger;
    TDMQuery qry_mqtt;
    TDMQuery qry_texterkennung;
    TDMQuery qry_typ_texterkennung;
    TDMQuery qry_textverarbeitung; // master of qry_textverarbeitung_zeile
    TTextLineQuery qry_textverarbeitung_zeile;
    TDMQuery qry_suchen_ersetzen; // master of qry_suchen_ersetzen_detail
    TDMQuery qry_suchen_ersetzen_detail;
    TDMQuery qry_suchen_ersetzen_temp;

public slots:
    // Key-detail reload for row `row` of qry_api_keys (no row: the empty key, empty details).
    // Only while qry_api_keys is open. The result, also sent as api_keys_refresh_enabled, tells
    // whether "Gruppen aktualisieren" may be enabled: at least one key exists.
    bool ds_api_keysDataChange(int row);
    // Line reload for row `row` of qry_textverarbeitung; only while it is open.
    void ds_textverarbeitungDataChange(int row);
    // Detail reload for row `row` of qry_suchen_ersetzen; only while it is open.
    void ds_suchen_ersetzenDataChange(int row);

signals:
    void api_keys_refresh_enabled(bool enabled);

private:
    QList<TDMQuery*> queries();

    QString connection_;
};
