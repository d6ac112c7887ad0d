#pragma once
// The layout helpers and drop-down lists of the SDS and FMS dialogs. A list's entries carry their
// stored value as item data; a dialog selects the entry whose value equals the stored one and, on
// "übernehmen", takes the selected entry's value, or keeps the stored value when no entry carried
// it.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class QBoxLayout;
class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QWidget;

// The caption of the grid row that holds control, given this objectName, so that the row can be
// hidden with it.
QLabel* named_caption(const QGridLayout& grid, QWidget* control, const char* name);
// Fixes the dialog at this size, or at what its layout needs where that is more; room to spare
// stays below the last row of body.
void keep_size(QDialog& dialog, QBoxLayout& body, QSize size);
QComboBox* new_list(QWidget* parent, const char* name);

// The hexadecimal digits "0" to "9", "A" to "F".
QStringList hex_digit_texts();
// One entry per text, each text its own value.
void fill_texts(QComboBox& list, const QStringList& texts);

// Selects the first entry whose value is `value`; none when no entry carries it.
void select_value(QComboBox& list, const QVariant& value);
