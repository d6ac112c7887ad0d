#pragma once

#include <array>

// The vocabulary of text recognition and text processing, in the order in which the dialogs list it.

// Recognition types (typ_texterkennung.TYP).
struct TTypTexterkennungDataTyp {
    const char* name;
    int id;
};
inline constexpr std::array<TTypTexterkennungDataTyp, 2> texterkennung_typ_table{
    {{"Textsuche", 0}, {"Zeilenbasiert", 1}}};

// Delimiters of a recognition type; no dialog offers them.
struct TTypTexterkennungDataDelimiter {
    const char* name;
    int id;
    const char* value;
};
inline constexpr std::array<TTypTexterkennungDataDelimiter, 2> texterkennung_delimiter_table{
    {{"CRLF", 0, "\r\n"}, {"|", 1, "|"}}};

// Line breaks of a line-based recognition type (typ_texterkennung.LINEBREAKTYP).
struct TTypTexterkennungDataLineBreak {
    const char* name;
    int id;
    const char* value;
};
inline constexpr std::array<TTypTexterkennungDataLineBreak, 6> texterkennung_linebreak_table{{
    {"CRLF", 0, "\r\n"},
    {"|", 1, "|"},
    {"Komma", 2, ", "},
    {"Leerzeichen", 3, " "},
    {"Doppel Pipe (||)", 4, "||"},
    {"$1 - $x", 5, "$BLOCK"},
}};

// Delimiters of a text-processing configuration and separators between its parts: "CRLF" (the four
// letters) stands for a line break, "$BLOCK" for the markers "$1" to "$15".
struct TTextverarbeitungTrennerDataTyp {
    const char* name;
    const char* value;
};
inline constexpr std::array<TTextverarbeitungTrennerDataTyp, 6> textverarbeitung_trenner_table{{
    {"Keines", ""},
    {"Zeilenumbruch", "CRLF"},
    {"Komma", ", "},
    {"Leerzeichen", " "},
    {"Doppel Pipe (||)", "||"},
    {"$1 - $x", "$BLOCK"},
}};

// The internal field codes under which line rules file their values.
struct TTextverarbeitungPartDataTyp {
    const char* name;
    const char* value;
};
inline constexpr std::array<TTextverarbeitungPartDataTyp, 28> textverarbeitung_part_table{{
    {"intern STICHWORT", "I_STICHWORT"},
    {"intern SCHLAGWORT", "I_SCHLAGWORT"},
    {"intern ZUSATZ", "I_ZUSATZ"},
    {"intern ORT", "I_ORT"},
    {"intern STRASSE", "I_STRASSE"},
    {"intern HSNR", "I_HSNR"},
    {"intern PLZ", "I_PLZ"},
    {"intern OBJEKT", "I_OBJEKT"},
    {"intern MITTEILER", "I_MITTEILER"},
    {"intern PLANNUMMER", "I_PLANNUMMER"},
    {"intern EINSATZMITTEL", "I_EINSATZMITTEL"},
    {"intern ABSCHNITT", "I_ABSCHNITT"},
    {"intern EINHEITEN", "I_EINHEITEN"},
    {"intern BEMERKUNG", "I_BEMERKUNG"},
    {"intern EINSATZNUMMER", "I_EINSATZNUMMER"},
    {"intern KOORDINATEN", "I_KOORDINATEN"},
    {"intern KOORDINATEN_GK_X", "I_KOORDINATEN_GK_X"},
    {"intern KOORDINATEN_GK_Y", "I_KOORDINATEN_GK_Y"},
    {"intern FELD1", "I_FELD1"},
    {"intern FELD2", "I_FELD2"},
    {"intern FELD3", "I_FELD3"},
    {"intern FELD4", "I_FELD4"},
    {"intern FELD5", "I_FELD5"},
    {"intern FELD6", "I_FELD6"},
    {"intern FELD7", "I_FELD7"},
    {"intern FELD8", "I_FELD8"},
    {"intern FELD9", "I_FELD9"},
    {"intern FELD10", "I_FELD10"},
}};

// Kinds of a line rule (textverarbeitung_zeile.TYP): the recognition types' two words numbered the
// other way round.
struct TTypTextverarbeitungzeileTyp {
    const char* name;
    int id;
};
inline constexpr std::array<TTypTextverarbeitungzeileTyp, 3> textverarbeitung_zeile_typ_table{
    {{"Zeilenbasiert", 0}, {"Textsuche", 1}, {"RegEx", 2}}};
