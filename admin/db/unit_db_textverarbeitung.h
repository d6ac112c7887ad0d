#pragma once

#include "common/text/parameter_list.h"

#include <QString>

class QSqlRecord;
class TDM1;
struct TDbTable;

// One textverarbeitung row with its PARAMETER list unfolded into fields. A new record has every
// number 0, every flag false and every text empty.
struct TTextverarbeitungData {
    int id = 0;
    QString bezeichnung;
    int typid = 0;         // carried, not stored
    QString searchtext;    // carried, not stored
    QString regex;         // carried, not stored
    bool ersetzen = false; // carried, not stored
    QString delimiter;     // textverarbeitung_trenner_table
    QString part1, part2, part3, part4, part5, part6, part7, part8, part9, part10, part11, part12, part13,
        part14, part15, part16;
    QString trenner1, trenner2, trenner3, trenner4, trenner5, trenner6, trenner7, trenner8, trenner9,
        trenner10, trenner11, trenner12, trenner13, trenner14, trenner15;
    QString zuordnung_stichwort, zuordnung_schlagwort, zuordnung_zusatz, zuordnung_ort, zuordnung_strasse,
        zuordnung_hsnr, zuordnung_plz, zuordnung_objekt, zuordnung_mitteiler, zuordnung_plannummer,
        zuordnung_einsatzmittel, zuordnung_bemerkung, zuordnung_abschnitt, zuordnung_koordinaten,
        zuordnung_einsatznummer;
    QString zuordnung_feld1, zuordnung_feld2, zuordnung_feld3, zuordnung_feld4, zuordnung_feld5,
        zuordnung_feld6, zuordnung_feld7, zuordnung_feld8, zuordnung_feld9, zuordnung_feld10;
    bool use_coordinates = false;
    bool aktiv = false;

    friend bool operator==(const TTextverarbeitungData&, const TTextverarbeitungData&) = default;
};

// Text-processing configurations (textverarbeitung). Writes log a failure's message and give their
// failure result.

// The PARAMETER entries of a configuration: key and value of each field with a value, in the order
// of the keys: part1..part16, trenner1..trenner15, zuordnung_stichwort, _schlagwort, _zusatz,
// _strasse, _ort, _hsnr, _plz, _objekt, _mitteiler, _plannummer, _einsatzmittel, _bemerkung,
// _abschnitt, _einsatznummer, _koordinaten, zuordnung_feld1..zuordnung_feld10. write_parameter_list
// joins and quotes them into the stored text.
QList<TParameterEntry> get_textverarbeitung_parameter(const TTextverarbeitungData& data);
// The reading side: each key's field takes the first value stored under it (letter case ignored);
// an absent key gives the empty value.
void read_textverarbeitung_parameter(const QString& parameter, TTextverarbeitungData& data);
// A configuration as its row holds it: ID, AKTIV, BEZEICHNUNG, USE_COORDINATES, DELIMITER, and the
// fields of PARAMETER; a row whose PARAMETER is empty holds the older form instead, read from
// PART1..PART5 (part1..part5), SEP1..SEP4 (trenner1..trenner4) and the seven ZUORDNUNG_ columns
// (STICHWORT, SCHLAGWORT, ZUSATZ, STRASSE, ORT, PLZ, HSNR), every other field empty. Saving the
// record writes the newer form.
TTextverarbeitungData read_textverarbeitung_row(const QSqlRecord& row);

extern const TDbTable kTextverarbeitungTable; // textverarbeitung

// Insert and update write PARAMETER afresh from the record's fields.
int insert_db_textverarbeitung(TDM1& dm, const TTextverarbeitungData& data);
// The number of rows changed; 0 on failure.
int update_db_textverarbeitung(TDM1& dm, const TTextverarbeitungData& data);
bool delete_db_textverarbeitung(TDM1& dm, int id);
