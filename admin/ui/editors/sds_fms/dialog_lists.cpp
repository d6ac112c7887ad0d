#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include "admin/ui/base/value_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QLabel* add_row(QGridLayout& grid, const QString& caption, QWidget* control, const char* label_name) {
    const int row = grid.rowCount();
    auto* label = new QLabel(caption, control->parentWidget());
    if (label_name)
        label->setObjectName(QLatin1String(label_name));
    label->setBuddy(control);
    grid.addWidget(label, row, 0);
    grid.addWidget(control, row, 1);
    return label;
}

QComboBox* new_list(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    return list;
}

QLineEdit* new_edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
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

void fill_interval_list(QComboBox& list, bool with_hours) {
    if (with_hours)
        fill_check_retrywait_list(list);
    else
        fill_check_interval_list(list);
}

void select_value(QComboBox& list, const QVariant& value) {
    list.setCurrentIndex(list.findData(value));
}

QString selected_text_value(const QComboBox& list, const QString& stored) {
    return text_value_or(list, stored);
}

int selected_int_value(const QComboBox& list, int stored) {
    return value_or(list, stored);
}
