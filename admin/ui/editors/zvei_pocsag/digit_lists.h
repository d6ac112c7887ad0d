#pragma once
// The rows of digit lists side by side in which the ZVEI and POCSAG dialogs pick a code, one
// character per list.

#include <QString>

#include <span>

class QComboBox;
class QGridLayout;
class QWidget;

// Creates `lists.size()` drop-down lists "0" to "9" (each entry's value its digit) named
// <name_prefix>1, <name_prefix>2, ... and adds them side by side as a new row below the grid's
// last, with the caption before them.
void add_digit_row(QGridLayout& rows, QWidget* parent, const QString& caption, const QString& name_prefix,
                   std::span<QComboBox*> lists);
// Selects in each list the entry of the code's character at its place (no selection when the code
// has none there or no entry carries it).
void show_digit_code(std::span<QComboBox* const> lists, const QString& code);
// The texts of the lists' selected entries joined in order (a list without selection adds nothing).
QString digit_code(std::span<QComboBox* const> lists);
