#pragma once
// Drop-down lists whose items carry an integer value beside their text: a dialog stores the value
// of the selected item, never its text, and on show selects the item whose value equals the stored
// one. A stored value that no item carries leaves the list without a selection, and the dialog
// then keeps the stored value (value_or).

#include <QString>

class QComboBox;

void add_value_item(QComboBox& list, const QString& text, int value);

// Selects the first item whose value equals value and gives true; otherwise selects nothing.
bool select_value(QComboBox& list, int value);

// The value of the selected item; fallback when nothing is selected.
int value_or(const QComboBox& list, int fallback);
// The selected item's value as text, or fallback when nothing is selected.
QString text_value_or(const QComboBox& list, const QString& fallback);

// The test-interval list ("Prüfintervall", 121 items): "Deaktiviert" 0, then "1 Min" to "120 Min"
// with n × 60 seconds.
void fill_check_interval_list(QComboBox& list);

// The repeat list ("Prüfdoppelalarm", 167 items): the test-interval list, then "3 Stunden" to
// "48 Stunden" with n × 3600 seconds.
void fill_check_retrywait_list(QComboBox& list);
