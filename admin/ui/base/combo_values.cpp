#include "admin/ui/base/combo_values.h"

#include <QComboBox>

void select_combo_value(QComboBox& list, const QVariant& value) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemData(i) == value) {
            list.setCurrentIndex(i);
            return;
        }
    }
    list.setCurrentIndex(-1);
}

int combo_value(const QComboBox& list, int keep) {
    return list.currentIndex() < 0 ? keep : list.currentData().toInt();
}

QString combo_text_value(const QComboBox& list, const QString& keep) {
    return list.currentIndex() < 0 ? keep : list.currentData().toString();
}
