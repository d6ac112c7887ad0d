#pragma once
// Drop-down lists whose items carry a value beside their text (the item's data): a dialog stores
// the value of the selected item, never its text, and on show selects the item that carries the
// stored value. A stored value that no item carries leaves the list without a selection, and the
// dialog then keeps the stored value (value_or, text_value_or), so opening and saving a row never
// loses a value.

#include <QString>

class QComboBox;

void add_value_item(QComboBox& list, const QString& text, int value);

// Selects the first item whose value is the number value (also as text) and gives true; otherwise
// selects nothing.
bool select_value(QComboBox& list, int value);
// Selects the first item whose value as text equals value (an item without a value carries the
// empty text) and gives true; otherwise selects nothing.
bool select_text_value(QComboBox& list, const QString& value);

// The value of the selected item; fallback when nothing is selected.
int value_or(const QComboBox& list, int fallback);
// The selected item's value as text (the empty text for an item without one), or fallback when
// nothing is selected.
QString text_value_or(const QComboBox& list, const QString& fallback);

// The test-interval list ("Prüfintervall", 121 items): "Deaktiviert" 0, then "1 Min" to "120 Min"
// with n × 60 seconds.
void fill_check_interval_list(QComboBox& list);

// The repeat list ("Prüfdoppelalarm", 167 items): the test-interval list, then "3 Stunden" to
// "48 Stunden" with n × 3600 seconds.
void fill_check_retrywait_list(QComboBox& list);
