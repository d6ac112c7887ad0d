/*
 * Helpers that keep a number or text in each drop-down item's data, then select and read items by
 * that data. Both selectors share one linear search.
 */
#include "admin/ui/base/value_list.h"

#include <QComboBox>

namespace {

// Items are scanned in order, so with duplicate values the first one wins.
template <class Matches> bool select_first(QComboBox& list, Matches matches) {
    for (int i = 0; i < list.count(); ++i) {
        if (matches(list.itemData(i))) {
            list.setCurrentIndex(i);
            return true;
        }
    }
    // Index -1 clears any earlier selection, so value_or and text_value_or then return their
    // fallback instead of a stale item's value.
    list.setCurrentIndex(-1);
    return false;
}

} // namespace

void add_value_item(QComboBox& list, const QString& text, int value) {
    list.addItem(text, value);
}

bool select_value(QComboBox& list, int value) {
    return select_first(list, [value](const QVariant& item) {
        bool number = false;
        // toInt gives 0 for data that is not a number; the flag keeps such an item from matching
        // the value 0.
        return item.toInt(&number) == value && number;
    });
}

bool select_text_value(QComboBox& list, const QString& value) {
    return select_first(list, [&value](const QVariant& item) { return item.toString() == value; });
}

int value_or(const QComboBox& list, int fallback) {
    return list.currentIndex() >= 0 ? list.currentData().toInt() : fallback;
}

QString text_value_or(const QComboBox& list, const QString& fallback) {
    return list.currentIndex() >= 0 ? list.currentData().toString() : fallback;
}

void fill_check_interval_list(QComboBox& list) {
    list.clear();
    add_value_item(list, QStringLiteral("Deaktiviert"), 0);
    for (int n = 1; n <= 120; ++n)
        add_value_item(list, QString::number(n) + QStringLiteral(" Min"), n * 60);
}

void fill_check_retrywait_list(QComboBox& list) {
    fill_check_interval_list(list);
    // These values go on past the interval list's top of 7200 seconds: "3 Stunden" carries 10800.
    for (int n = 3; n <= 48; ++n)
        add_value_item(list, QString::number(n) + QStringLiteral(" Stunden"), n * 3600);
}
