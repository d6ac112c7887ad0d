#pragma once
// The drop-down lists of the SDS and FMS dialogs: entries carry their stored value as item data;
// a dialog selects the entry whose value equals the stored one and, on "übernehmen", takes the
// selected entry's value, or keeps the stored value when no entry carried it.

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

// Adds a row "caption" + control to the grid (the label is returned so that a row can be hidden).
QLabel* add_row(QGridLayout& grid, const QString& caption, QWidget* control,
                const char* label_name = nullptr);
QComboBox* new_list(QWidget* parent, const char* name);
QLineEdit* new_edit(QWidget* parent, const char* name);

// The hexadecimal digits "0" to "9", "A" to "F".
QStringList hex_digit_texts();
// One entry per text, each text its own value.
void fill_texts(QComboBox& list, const QStringList& texts);
// "Deaktiviert" (0), then "n Min" (n * 60) for n = 1 to 120 and, with hours, "n Stunden" (n * 3600)
// for n = 3 to 48.
void fill_interval_list(QComboBox& list, bool with_hours);

// Selects the first entry whose value is `value`; none when no entry carries it.
void select_value(QComboBox& list, const QVariant& value);
// The selected entry's value, or `stored` when nothing is selected.
QString selected_text_value(const QComboBox& list, const QString& stored);
int selected_int_value(const QComboBox& list, int stored);
