#pragma once

#include <QString>

class TDM1;
struct TDbTable;

// One typ_texterkennung row. A new record has every number 0, every flag false and every text empty.
struct TTypTexterkennungData {
    int id = 0;
    QString bezeichnung;
    int typ = 0; // texterkennung_typ_table
    QString searchtext;
    bool deletesearchtext = false;
    QString regex;
    QString stoptext;
    QString delimiter;
    int linebreaktyp = 0; // texterkennung_linebreak_table
    bool multiLine = false;
    int line = 0;
    bool aktiv = false;

    friend bool operator==(const TTypTexterkennungData&, const TTypTexterkennungData&) = default;
};

// Text-recognition types (typ_texterkennung). Writes and the count log a failure's message and give
// their failure result.

extern const TDbTable kTypTexterkennungTable; // typ_texterkennung

// Changes the row of `id`, whatever data.id holds.
bool update_db_typ_texterkennung(TDM1& dm, int id, const TTypTexterkennungData& data);
int insert_db_typ_texterkennung(TDM1& dm, const TTypTexterkennungData& data);
bool delete_db_typ_texterkennung(TDM1& dm, int id);
// The number of recognitions of a type.
int count_db_texterkennung_with_typid(TDM1& dm, int typid);
