/*
 * Implements TDM1: one named SQLite connection, the scratch query of the table routines and one
 * TDMQuery per table, with three masters wired to reload their details. open_connection binds
 * every query to a new connection name. close_connection, which the destructor also calls, closes
 * them all and removes the connection. The text-processing lines get a computed first column
 * through TTextLineQuery::data, which rebuilds the current row and asks
 * qry_textverarbeitung_zeileCalcFields for the label.
 */
#include "admin/db/dm1.h"

#include "common/schema/sqlite_connection.h"

#include <QSqlRecord>

namespace {

// The longest label qry_textverarbeitung_zeileCalcFields returns; longer text is cut.
constexpr int kLineLabelLength = 40;

// CALCFIELD1 and the columns of a text-processing line, in the order in which the page shows them.
const QString kLineColumns = QStringLiteral(
    "SELECT '' AS CALCFIELD1, BEZEICHNUNG, ZUORDNUNG, LINE, ID, TYP, CONFIGID, JUMPLINE, KEYWORD, "
    "USE_KEYWORD, REGEX, USE_REGEX, STARTKEYWORD, USE_STARTKEYWORD, STOPKEYWORD, USE_STOPKEYWORD, "
    "STARTREGEX, USE_STARTREGEX, STOPREGEX, USE_STOPREGEX, REPLACEREGEX_SEARCH, REPLACEREGEX_REPLACE, "
    "REPLACEREGEX_MODIFIER, USE_REPLACEREGEX, PARAMETER, AKTIV, SUCHEN_ERSETZEN_ID FROM "
    "textverarbeitung_zeile ");

} // namespace

QVariant TTextLineQuery::data(const QModelIndex& item, int role) const {
    // Only the display or edit value of column 0 is computed; every other cell and role comes from
    // the stored row.
    if (item.column() != 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
        return TDMQuery::data(item, role);
    // The row's values through the base class: record(row) would come back here for column 0.
    QSqlRecord row = record();
    // record() without a row gives only the field layout, so columns 1 onward are filled from the
    // item's row, and column 0 stays the empty CALCFIELD1.
    for (int column = 1; column < row.count(); ++column)
        row.setValue(column, TDMQuery::data(index(item.row(), column), Qt::EditRole));
    return TDM1::qry_textverarbeitung_zeileCalcFields(row);
}

// qry_api_kuerzel and qry_api_fms get no statement here; ds_api_keysDataChange gives them theirs.
TDM1::TDM1(QObject* parent)
    : QObject(parent), qry_zvei(QStringLiteral("SELECT * FROM zvei ORDER BY ZVEI")),
      qry_pocsag(QStringLiteral("SELECT * FROM pocsag ORDER BY RIC, SUB")),
      qry_fms(QStringLiteral("SELECT * FROM fms ORDER BY KENNUNG")),
      qry_api_keys(QStringLiteral("SELECT * FROM api_keys ORDER BY APIKEY")),
      qry_remote_fms(QStringLiteral("SELECT * FROM remote_fms ORDER BY BEZEICHNUNG")),
      qry_api_websocket(QStringLiteral("SELECT * FROM api_websocket ORDER BY APIKEY")),
      qry_websocket(QStringLiteral("SELECT * FROM websocket ORDER BY ID")),
      qry_sds(QStringLiteral("SELECT * FROM sds ORDER BY CALLING_IDENTITY, CALLING_IDENTITY_TYPE")),
      qry_qualify(QStringLiteral("SELECT * FROM qualify ORDER BY BEZEICHNUNG")),
      qry_iow(QStringLiteral("SELECT * FROM iow ORDER BY BEZEICHNUNG")),
      qry_telnet(QStringLiteral("SELECT * FROM telnet ORDER BY IDENTIFIER")),
      qry_timer(QStringLiteral("SELECT * FROM timer ORDER BY IDENTIFIER")),
      qry_melder(QStringLiteral("SELECT * FROM melder ORDER BY BEZEICHNUNG")),
      qry_battery(QStringLiteral("SELECT * FROM battery ORDER BY BEZEICHNUNG")),
      qry_httptrigger(QStringLiteral("SELECT * FROM httptrigger ORDER BY PORT")),
      qry_mqtt(QStringLiteral("SELECT * FROM mqtt ORDER BY BEZEICHNUNG")),
      qry_texterkennung(QStringLiteral("SELECT * FROM texterkennung ORDER BY BEZEICHNUNG")),
      qry_typ_texterkennung(QStringLiteral("SELECT * FROM typ_texterkennung ORDER BY BEZEICHNUNG")),
      qry_textverarbeitung(QStringLiteral("SELECT * FROM textverarbeitung ORDER BY BEZEICHNUNG")),
      qry_textverarbeitung_zeile(kLineColumns + QStringLiteral("ORDER BY ID")),
      qry_suchen_ersetzen(QStringLiteral("SELECT * FROM suchen_ersetzen ORDER BY BEZEICHNUNG")),
      qry_suchen_ersetzen_detail(QStringLiteral("SELECT * FROM suchen_ersetzen_detail ORDER BY ID")),
      qry_suchen_ersetzen_temp(QStringLiteral("SELECT * FROM suchen_ersetzen ORDER BY BEZEICHNUNG")) {
    // Each master reloads its details for row 0 as soon as it has opened, so the details follow
    // the master from its first row on.
    connect(&qry_api_keys, &TDMQuery::opened, this, [this] { ds_api_keysDataChange(0); });
    connect(&qry_textverarbeitung, &TDMQuery::opened, this, [this] { ds_textverarbeitungDataChange(0); });
    connect(&qry_suchen_ersetzen, &TDMQuery::opened, this, [this] { ds_suchen_ersetzenDataChange(0); });
}

TDM1::~TDM1() {
    close_connection();
}

QList<TDMQuery*> TDM1::queries() {
    return {&qry_zvei,
            &qry_pocsag,
            &qry_fms,
            &qry_api_keys,
            &qry_api_kuerzel,
            &qry_api_fms,
            &qry_remote_fms,
            &qry_api_websocket,
            &qry_websocket,
            &qry_sds,
            &qry_qualify,
            &qry_iow,
            &qry_telnet,
            &qry_timer,
            &qry_melder,
            &qry_battery,
            &qry_httptrigger,
            &qry_mqtt,
            &qry_texterkennung,
            &qry_typ_texterkennung,
            &qry_textverarbeitung,
            &qry_textverarbeitung_zeile,
            &qry_suchen_ersetzen,
            &qry_suchen_ersetzen_detail,
            &qry_suchen_ersetzen_temp};
}

void TDM1::open_connection(const QString& mdbfile) {
    close_connection();
    // The name is stored only after open_existing_sqlite returned. A failed open therefore leaves
    // the module unconnected, since close_connection has already cleared the old name.
    const QString name = unique_connection_name(QStringLiteral("bv_dm1"));
    const QSqlDatabase db = open_existing_sqlite(name, mdbfile);
    connection_ = name;
    // qry_temp is bound to the database object itself, the table queries only to its name.
    qry_temp = QSqlQuery(db);
    for (TDMQuery* query : queries())
        query->set_connection(name);
}

void TDM1::close_connection() {
    if (connection_.isEmpty())
        return;
    for (TDMQuery* query : queries()) {
        query->close();
        query->set_connection(QString());
    }
    // qry_temp is replaced before the connection is removed, so no query of this module still
    // refers to it.
    qry_temp = QSqlQuery();
    remove_sqlite_connection(connection_);
    connection_.clear();
}

void TDM1::open_start_queries(bool websocket_show) {
    // The cast gives the braced list one element type, TDMQuery*; the TTextLineQuery pointer alone
    // would not deduce with the others.
    for (TDMQuery* query :
         {&qry_zvei, &qry_pocsag, &qry_fms, &qry_remote_fms, &qry_typ_texterkennung, &qry_textverarbeitung,
          static_cast<TDMQuery*>(&qry_textverarbeitung_zeile), &qry_api_keys})
        query->open();
    if (websocket_show) {
        qry_api_websocket.open();
        qry_websocket.open();
    }
}

bool TDM1::ds_api_keysDataChange(int row) {
    if (!qry_api_keys.is_open())
        return false;
    const TDbBinds key = {
        {QStringLiteral(":apikey"), qry_api_keys.value(row, QStringLiteral("APIKEY")).toString()}};
    qry_api_kuerzel.reload(
        QStringLiteral("SELECT * FROM api_kuerzel WHERE APIKEY = :apikey ORDER BY GRUPPENKUERZEL ASC"), key);
    // Example: with two keys and row 1, the details are filtered on the second key's APIKEY and
    // the result is true; with no key at all the result is false.
    const bool enabled = qry_api_keys.rowCount() > 0;
    emit api_keys_refresh_enabled(enabled);
    qry_api_fms.reload(QStringLiteral("SELECT * FROM api_fms WHERE APIKEY = :apikey ORDER BY KENNUNG ASC"),
                       key);
    // This replaces the unfiltered start statement of qry_remote_fms with the rows of the current
    // key.
    qry_remote_fms.reload(
        QStringLiteral("SELECT * FROM remote_fms WHERE APIKEY = :apikey ORDER BY BEZEICHNUNG ASC"), key);
    return enabled;
}

void TDM1::ds_textverarbeitungDataChange(int row) {
    if (!qry_textverarbeitung.is_open())
        return;
    // The filtered statement keeps kLineColumns, so the rows still start with CALCFIELD1 and
    // TTextLineQuery's label stays in column 0.
    qry_textverarbeitung_zeile.reload(
        kLineColumns + QStringLiteral("WHERE CONFIGID = :CONFIGID ORDER BY ID ASC"),
        {{QStringLiteral(":CONFIGID"), qry_textverarbeitung.value(row, QStringLiteral("ID")).toInt()}});
}

void TDM1::ds_suchen_ersetzenDataChange(int row) {
    if (!qry_suchen_ersetzen.is_open())
        return;
    qry_suchen_ersetzen_detail.reload(
        QStringLiteral("SELECT * FROM suchen_ersetzen_detail WHERE TYPID = :TYPID ORDER BY BEZEICHNUNG ASC"),
        {{QStringLiteral(":TYPID"), qry_suchen_ersetzen.value(row, QStringLiteral("ID")).toInt()}});
}

QString TDM1::qry_textverarbeitung_zeileCalcFields(const QSqlRecord& row) {
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    QString label;
    // Example: TYP 1 with KEYWORD "Alarm", STARTKEYWORD "A" and an empty STOPKEYWORD gives "Text
    // Alarm [A]"; with STOPKEYWORD "B" it gives "Text Alarm [A]=>[B]".
    switch (row.value(QStringLiteral("TYP")).toInt()) {
    case 0:
        label = QStringLiteral("Zeile ") + QString::number(row.value(QStringLiteral("LINE")).toInt());
        break;
    case 1: {
        label = QStringLiteral("Text ") + text("KEYWORD");
        const QString start = text("STARTKEYWORD");
        const QString stop = text("STOPKEYWORD");
        if (!start.isEmpty())
            label += stop.isEmpty() ? QStringLiteral(" [%1]").arg(start)
                                    : QStringLiteral(" [%1]=>[%2]").arg(start, stop);
        break;
    }
    case 2:
        label = QStringLiteral("RegEx ") + text("KEYWORD");
        break;
    default:
        break;
    }
    // A TYP 2 row whose KEYWORD has 50 characters keeps "RegEx " and only the first 34 of them.
    return label.left(kLineLabelLength);
}
