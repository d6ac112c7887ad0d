#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include "admin/ui/base/value_list.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>

QLabel* named_caption(const QGridLayout& grid, QWidget* control, const char* name) {
    int row = 0;
    int column = 0;
    int row_span = 0;
    int column_span = 0;
    grid.getItemPosition(grid.indexOf(control), &row, &column, &row_span, &column_span);
    auto* label = qobject_cast<QLabel*>(grid.itemAtPosition(row, 0)->widget());
    label->setObjectName(QLatin1String(name));
    return label;
}

void keep_size(QDialog& dialog, QBoxLayout& body, QSize size) {
    body.addStretch(1);
    body.setSizeConstraint(QLayout::SetDefaultConstraint);
    dialog.setFixedSize(size.expandedTo(dialog.minimumSizeHint()));
}

QComboBox* new_list(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    return list;
}

QStringList hex_digit_texts() {
    QStringList texts;
    for (int digit = 0; digit < 16; ++digit)
        texts << QString::number(digit, 16).toUpper();
    return texts;
}

void fill_texts(QComboBox& list, const QStringList& texts) {
    for (const QString& text : texts)
        list.addItem(text, text);
}

void select_value(QComboBox& list, const QVariant& value) {
    list.setCurrentIndex(list.findData(value));
}
