#pragma once
// Drop-down lists whose entries carry a value beside their text (the entry's itemData): a dialog
// stores the value of the selected entry, never its text, and selects the entry by its value.

#include <QString>
#include <QVariant>

class QComboBox;

// Selects the first entry whose value equals value; no entry does: the list shows no selection.
void select_combo_value(QComboBox& list, const QVariant& value);
// The selected entry's value as a number; keep when no entry is selected (a stored value that no
// entry carries stays as it was).
int combo_value(const QComboBox& list, int keep);
// The selected entry's value as text; keep when no entry is selected.
QString combo_text_value(const QComboBox& list, const QString& keep);
