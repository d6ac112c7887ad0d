/*
 * Selects drop-down entries by their item data rather than their text, through one search shared
 * by the text and integer forms.
 */
#include "admin/ui/base/list_values.h"

#include "admin/ui/base/value_list.h"

#include <QComboBox>

namespace {

template <class Matches> bool select_first(QComboBox& list, Matches matches) {
    for (int i = 0; i < list.count(); ++i) {
        if (matches(list.itemData(i))) {
            list.setCurrentIndex(i);
            return true;
        }
    }
    // No match clears any earlier selection, so the list shows no entry.
    list.setCurrentIndex(-1);
    return false;
}

} // namespace

bool select_list_text(QComboBox& list, const QString& value) {
    return select_first(list, [&value](const QVariant& item) { return item.toString() == value; });
}

bool select_list_int(QComboBox& list, int value) {
    return select_first(list, [value](const QVariant& item) {
        bool number = false;
        // The conversion flag keeps entries without a number out: an entry without data gives 0
        // with the flag false, so the value 0 never matches it.
        return item.toInt(&number) == value && number;
    });
}

QString selected_list_text(const QComboBox& list, const QString& keep) {
    return text_value_or(list, keep);
}

int selected_list_int(const QComboBox& list, int keep) {
    return value_or(list, keep);
}
