#pragma once

#include <QString>

class TDM1;
struct TDbTable;

// One textverarbeitung_zeile row (a line rule). A new record has every number 0, every flag false
// and every text empty.
struct TTextverarbeitungZeileData {
    int id = 0;
    QString bezeichnung;
    int typid = 0; // TYP: textverarbeitung_zeile_typ_table
    int configid = 0;
    int line = 0;
    QString regex;     // carried, not stored
    QString zuordnung; // an internal field code of textverarbeitung_part_table
    bool aktiv = false;
    QString keyword;
    QString startkeyword;
    QString stopkeyword;
    QString parameter;
    bool deletesearchtext = false; // carried, not stored
    QString delimiter;             // carried, not stored
    int linebreaktyp = 0;          // carried, not stored
    bool multiLine = false;        // carried, not stored
    int suchen_ersetzen_id = 0;

    friend bool operator==(const TTextverarbeitungZeileData&, const TTextverarbeitungZeileData&) = default;
};

// Line rules of text-processing configurations. Writes log a failure's message and give their
// failure result.

extern const TDbTable kTextverarbeitungZeileTable; // textverarbeitung_zeile

int insert_db_textverarbeitung_zeile(TDM1& dm, const TTextverarbeitungZeileData& data);
// Never moves a rule to another configuration; the number of rows changed, 0 on failure.
int update_db_textverarbeitung_zeile(TDM1& dm, const TTextverarbeitungZeileData& data);
bool delete_db_textverarbeitung_zeile(TDM1& dm, int id);
