/*
 * Stores text-processing configurations in the textverarbeitung table and converts between a row
 * and TTextverarbeitungData. The kKeys table drives both directions of the PARAMETER column.
 * get_textverarbeitung_parameter walks it to build the entries that config_columns joins with
 * write_parameter_list, and read_textverarbeitung_parameter walks it to fill each field back.
 * read_textverarbeitung_row prefers PARAMETER and falls back to the fixed columns in kOldColumns
 * only when PARAMETER is empty.
 */
#include "admin/db/unit_db_textverarbeitung.h"

#include "admin/db/table_access.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

#include <array>

const TDbTable kTextverarbeitungTable{QStringLiteral("textverarbeitung")};

namespace {

// Pairs a key with a pointer-to-member, so one loop can read or write any of the QString fields;
// data.*key.field picks that field on a given record.
struct TParameterKey {
    const char* key;
    QString TTextverarbeitungData::*field;
};

using D = TTextverarbeitungData;

// The keys of PARAMETER in their written order, each with its record field.
constexpr std::array<TParameterKey, 56> kKeys{{
    {"part1", &D::part1},
    {"part2", &D::part2},
    {"part3", &D::part3},
    {"part4", &D::part4},
    {"part5", &D::part5},
    {"part6", &D::part6},
    {"part7", &D::part7},
    {"part8", &D::part8},
    {"part9", &D::part9},
    {"part10", &D::part10},
    {"part11", &D::part11},
    {"part12", &D::part12},
    {"part13", &D::part13},
    {"part14", &D::part14},
    {"part15", &D::part15},
    {"part16", &D::part16},
    {"trenner1", &D::trenner1},
    {"trenner2", &D::trenner2},
    {"trenner3", &D::trenner3},
    {"trenner4", &D::trenner4},
    {"trenner5", &D::trenner5},
    {"trenner6", &D::trenner6},
    {"trenner7", &D::trenner7},
    {"trenner8", &D::trenner8},
    {"trenner9", &D::trenner9},
    {"trenner10", &D::trenner10},
    {"trenner11", &D::trenner11},
    {"trenner12", &D::trenner12},
    {"trenner13", &D::trenner13},
    {"trenner14", &D::trenner14},
    {"trenner15", &D::trenner15},
    {"zuordnung_stichwort", &D::zuordnung_stichwort},
    {"zuordnung_schlagwort", &D::zuordnung_schlagwort},
    {"zuordnung_zusatz", &D::zuordnung_zusatz},
    {"zuordnung_strasse", &D::zuordnung_strasse},
    {"zuordnung_ort", &D::zuordnung_ort},
    {"zuordnung_hsnr", &D::zuordnung_hsnr},
    {"zuordnung_plz", &D::zuordnung_plz},
    {"zuordnung_objekt", &D::zuordnung_objekt},
    {"zuordnung_mitteiler", &D::zuordnung_mitteiler},
    {"zuordnung_plannummer", &D::zuordnung_plannummer},
    {"zuordnung_einsatzmittel", &D::zuordnung_einsatzmittel},
    {"zuordnung_bemerkung", &D::zuordnung_bemerkung},
    {"zuordnung_abschnitt", &D::zuordnung_abschnitt},
    {"zuordnung_einsatznummer", &D::zuordnung_einsatznummer},
    {"zuordnung_koordinaten", &D::zuordnung_koordinaten},
    {"zuordnung_feld1", &D::zuordnung_feld1},
    {"zuordnung_feld2", &D::zuordnung_feld2},
    {"zuordnung_feld3", &D::zuordnung_feld3},
    {"zuordnung_feld4", &D::zuordnung_feld4},
    {"zuordnung_feld5", &D::zuordnung_feld5},
    {"zuordnung_feld6", &D::zuordnung_feld6},
    {"zuordnung_feld7", &D::zuordnung_feld7},
    {"zuordnung_feld8", &D::zuordnung_feld8},
    {"zuordnung_feld9", &D::zuordnung_feld9},
    {"zuordnung_feld10", &D::zuordnung_feld10},
}};

// The older form's columns, each with its record field.
struct TOldColumn {
    const char* column;
    QString TTextverarbeitungData::*field;
};
// Only these sixteen columns exist in the older form. Fields not listed (part6.., trenner5.., the
// other zuordnung_ fields) stay empty after the fallback read, because the record starts
// default-constructed.
constexpr std::array<TOldColumn, 16> kOldColumns{{
    {"PART1", &D::part1},
    {"PART2", &D::part2},
    {"PART3", &D::part3},
    {"PART4", &D::part4},
    {"PART5", &D::part5},
    {"SEP1", &D::trenner1},
    {"SEP2", &D::trenner2},
    {"SEP3", &D::trenner3},
    {"SEP4", &D::trenner4},
    {"ZUORDNUNG_STICHWORT", &D::zuordnung_stichwort},
    {"ZUORDNUNG_SCHLAGWORT", &D::zuordnung_schlagwort},
    {"ZUORDNUNG_ZUSATZ", &D::zuordnung_zusatz},
    {"ZUORDNUNG_STRASSE", &D::zuordnung_strasse},
    {"ZUORDNUNG_ORT", &D::zuordnung_ort},
    {"ZUORDNUNG_PLZ", &D::zuordnung_plz},
    {"ZUORDNUNG_HSNR", &D::zuordnung_hsnr},
}};

// The column list shared by insert and update. ID is not among the columns, so update addresses
// the row by data.id. typid, searchtext, regex and ersetzen are written nowhere, and the older
// PART/SEP/ZUORDNUNG_ columns are left as they are.
TDbColumns config_columns(const TTextverarbeitungData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("AKTIV"), data.aktiv},
            {QStringLiteral("USE_COORDINATES"), data.use_coordinates},
            {QStringLiteral("DELIMITER"), data.delimiter},
            {QStringLiteral("PARAMETER"), write_parameter_list(get_textverarbeitung_parameter(data))}};
}

} // namespace

// Empty fields are skipped. A record with only trenner1 = ";" and part1 = "A" gives two entries,
// (part1, A) then (trenner1, ;), in kKeys order.
QList<TParameterEntry> get_textverarbeitung_parameter(const TTextverarbeitungData& data) {
    QList<TParameterEntry> entries;
    for (const TParameterKey& key : kKeys) {
        const QString& value = data.*key.field;
        if (!value.isEmpty())
            entries.append({QString::fromLatin1(key.key), value});
    }
    return entries;
}

// Every key's field is overwritten, with empty text when the key is absent, so earlier values of
// those fields are lost. id, bezeichnung, delimiter and the flags are not touched.
void read_textverarbeitung_parameter(const QString& parameter, TTextverarbeitungData& data) {
    const QStringList entries = read_parameter_list(parameter);
    for (const TParameterKey& key : kKeys)
        data.*key.field = parameter_value_first_nocase(entries, QString::fromLatin1(key.key));
}

// The plain columns are read before the branch, so both forms keep them.
TTextverarbeitungData read_textverarbeitung_row(const QSqlRecord& row) {
    TTextverarbeitungData data;
    data.id = row.value(QStringLiteral("ID")).toInt();
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    data.bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    data.use_coordinates = db_bool(row.value(QStringLiteral("USE_COORDINATES")));
    data.delimiter = row.value(QStringLiteral("DELIMITER")).toString();
    const QString parameter = row.value(QStringLiteral("PARAMETER")).toString();
    // A non-empty PARAMETER decides every keyed field; the older columns are not consulted, even
    // for a key that PARAMETER lacks.
    if (!parameter.isEmpty()) {
        read_textverarbeitung_parameter(parameter, data);
        return data;
    }
    // QSqlRecord::value on a column the query did not select gives an invalid QVariant, so that
    // field becomes empty text.
    for (const TOldColumn& old : kOldColumns)
        data.*old.field = row.value(QLatin1String(old.column)).toString();
    return data;
}

int insert_db_textverarbeitung(TDM1& dm, const TTextverarbeitungData& data) {
    return kTextverarbeitungTable.insert(dm, config_columns(data));
}

// value_or(0) turns an empty result (a failure) into 0, the same value as an update that changed
// no row.
int update_db_textverarbeitung(TDM1& dm, const TTextverarbeitungData& data) {
    return kTextverarbeitungTable.update(dm, data.id, config_columns(data)).value_or(0);
}

bool delete_db_textverarbeitung(TDM1& dm, int id) {
    return kTextverarbeitungTable.delete_id(dm, id);
}
