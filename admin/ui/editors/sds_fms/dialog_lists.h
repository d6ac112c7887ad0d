#pragma once
// The drop-down lists of the SDS and FMS dialogs (which take the size their layout asks for, as
// every editing dialog does). A list's entries carry their stored
// value as item data; a dialog selects the entry whose value equals the stored one
// (select_text_value, select_value) and, on "übernehmen", takes the selected entry's value, or
// keeps the stored value when no entry carried it (text_value_or, value_or).

#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

QComboBox* new_list(QWidget* parent, const char* name);

// The hexadecimal digits "0" to "9", "A" to "F".
QStringList hex_digit_texts();
// One entry per text, each text its own value.
void fill_texts(QComboBox& list, const QStringList& texts);
