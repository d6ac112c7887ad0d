#pragma once
// Drop-down lists whose entries carry a value beside their text (item data): a dialog shows a
// stored value by selecting the entry that carries it and stores the value of the selected entry,
// never its text. A stored value that no entry carries leaves the list without selection and is
// kept when the dialog is accepted, so opening and saving a row never loses a value.

#include <QString>

class QComboBox;

// Selects the first entry whose value equals value (an entry without a value carries the empty
// text); none: no selection. True when an entry was selected.
bool select_list_text(QComboBox& list, const QString& value);
bool select_list_int(QComboBox& list, int value);

// The value of the selected entry (the empty text for an entry without one), or keep when nothing
// is selected.
QString selected_list_text(const QComboBox& list, const QString& keep);
int selected_list_int(const QComboBox& list, int keep);
