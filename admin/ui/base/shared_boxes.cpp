/*
 * Shows the fixed German boxes that the tree's editing steps share. Each box uses its kind's
 * default caption, and each two-line text is joined by kLineBreak.
 */
#include "admin/ui/base/shared_boxes.h"

#include "admin/ui/base/message_box.h"

void show_not_saved_error(QWidget* parent) {
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Eintrag konnte nicht gespeichert werden!") + kLineBreak +
                         QStringLiteral("Prüfen Sie Ihre Eingabe, ob sie nicht schon vorhanden ist."));
}

void show_duplicate_choice_error(QWidget* parent) {
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Sie haben eine Auswahl getroffen, die schon vorhanden ist!"));
}

// This is an information box rather than an error: it follows a delete the database refused.
void show_nothing_saved_info(QWidget* parent) {
    show_message_box(parent, TBoxKind::Information, QStringLiteral("Es wurde keine Änderung gespeichert!"));
}

void show_edit_error(QWidget* parent) {
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Die Änderung konnte nicht vorgenommen werden!") + kLineBreak +
                         QStringLiteral("Prüfen Sie auf doppelte Einträge."));
}

// run_source_new shows this box before opening any dialog when the data module has no connection.
void show_no_database_error(QWidget* parent) {
    show_message_box(parent, TBoxKind::Error,
                     QStringLiteral("Es ist keine Konfigurationsdatenbank geöffnet!") + kLineBreak +
                         QStringLiteral("Der Eintrag kann nicht gespeichert werden."));
}
