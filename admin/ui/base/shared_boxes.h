#pragma once
// The message boxes the editing handlers of the overview tree share. A line break in the
// program's messages is a line feed followed by a carriage return (kLineBreak).

#include <QString>

class QWidget;

inline const QString kLineBreak = QStringLiteral("\n\r");

// Error: "Eintrag konnte nicht gespeichert werden!" / "Prüfen Sie Ihre Eingabe, ob sie nicht
// schon vorhanden ist." (a new source could not be stored).
void show_not_saved_error(QWidget* parent);
// Error: "Sie haben eine Auswahl getroffen, die schon vorhanden ist!" (a link could not be stored).
void show_duplicate_choice_error(QWidget* parent);
// Information: "Es wurde keine Änderung gespeichert!".
void show_nothing_saved_info(QWidget* parent);
// Error: "Es ist keine Konfigurationsdatenbank geöffnet!" / "Der Eintrag kann nicht gespeichert
// werden." (nothing can be stored: no database is open, as in the SQLite mode).
void show_no_database_error(QWidget* parent);
// Error: "Die Änderung konnte nicht vorgenommen werden!" / "Prüfen Sie auf doppelte Einträge."
// (an edit could not be stored; the node keeps its values).
void show_edit_error(QWidget* parent);
