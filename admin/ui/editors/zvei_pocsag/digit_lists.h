#pragma once
// The rows of digit lists side by side in which the ZVEI and POCSAG dialogs pick a code, one
// character per list.

#include <QString>

#include <span>

class QComboBox;
class QHBoxLayout;
class QWidget;

// Creates `lists.size()` drop-down lists "0" to "9" (each entry's value its digit) named
// <name_prefix>1, <name_prefix>2, ... and lays them out in one row.
QHBoxLayout* create_digit_lists(QWidget* parent, const QString& name_prefix, std::span<QComboBox*> lists);
// Selects in each list the entry of the code's character at its place (no selection when the code
// has none there or no entry carries it).
void show_digit_code(std::span<QComboBox* const> lists, const QString& code);
// The texts of the lists' selected entries joined in order (a list without selection adds nothing).
QString digit_code(std::span<QComboBox* const> lists);
