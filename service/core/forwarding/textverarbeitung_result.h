#pragma once
// The result of text processing: the new message text and the incident fields taken from a
// received text. It starts empty and is handed on by value.

#include <QString>

struct Ttextverarbeitung_result {
    QString bezeichnung;
    QString nachricht;
    QString zuordnung_stichwort;
    QString zuordnung_schlagwort;
    QString zuordnung_zusatz;
    QString zuordnung_ort;
    QString zuordnung_strasse;
    QString zuordnung_hsnr;
    QString zuordnung_plz;
    QString zuordnung_objekt;
    QString zuordnung_plannummer;
    QString zuordnung_mitteiler;
    QString zuordnung_bemerkung;
    QString zuordnung_einsatzmittel;
    QString zuordnung_koordinaten;
    QString zuordnung_koordinaten_gk_x;
    QString zuordnung_koordinaten_gk_y;
    QString zuordnung_abschnitt;
    QString zuordnung_einsatznummer;
    QString zuordnung_feld[10]; // zuordnung_feld1 to zuordnung_feld10
    bool use_coordinates = false;
};
