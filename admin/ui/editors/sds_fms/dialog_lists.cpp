/*
 * Helpers for the fixed, non-editable lists of the SDS and FMS dialogs, in which each entry's text
 * is also its stored value.
 */
#include "admin/ui/editors/sds_fms/dialog_lists.h"

#include <QComboBox>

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
