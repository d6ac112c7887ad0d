/*
 * Helpers for combo boxes whose entries carry values. The value readers delegate to value_or and
 * text_value_or.
 */
#include "admin/ui/base/combo_values.h"

#include "admin/ui/base/value_list.h"

#include <QComboBox>

void select_combo_value(QComboBox& list, const QVariant& value) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemData(i) == value) {
            list.setCurrentIndex(i);
            return;
        }
    }
    // No matching value clears the selection rather than keeping the old one.
    list.setCurrentIndex(-1);
}

int combo_value(const QComboBox& list, int keep) {
    return value_or(list, keep);
}

QString combo_text_value(const QComboBox& list, const QString& keep) {
    return text_value_or(list, keep);
}
