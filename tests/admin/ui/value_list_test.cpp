// The valued drop-down lists of the dialogs: a stored value selects the item that carries it, and
// one that no item carries selects nothing and comes back unchanged.
#include "admin/ui/base/value_list.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(ValueList, AStoredValueSelectsItsItemOrNothingAndIsKept) {
    QComboBox list;
    add_value_item(list, QStringLiteral("Deaktiviert"), 0);
    add_value_item(list, QStringLiteral("eins"), 1);
    list.addItem(QStringLiteral("zwei als Text"), QStringLiteral("2"));
    list.addItem(QStringLiteral("ohne Wert"));
    list.addItem(QStringLiteral("Buchstabe"), QStringLiteral("a"));

    const struct {
        int value;
        int index; // -1: no selection
    } numbers[] = {{0, 0}, {1, 1}, {2, 2}, {7, -1}, {-1, -1}};
    for (const auto& c : numbers) {
        list.setCurrentIndex(4);
        EXPECT_EQ(select_value(list, c.value), c.index >= 0) << c.value;
        EXPECT_EQ(list.currentIndex(), c.index) << c.value;
        EXPECT_EQ(value_or(list, c.value), c.value) << c.value;
    }

    const struct {
        const char* value;
        int index;
    } texts[] = {{"1", 1}, {"2", 2}, {"", 3}, {"a", 4}, {"b", -1}};
    for (const auto& c : texts) {
        list.setCurrentIndex(0);
        const QString value = QString::fromLatin1(c.value);
        EXPECT_EQ(select_text_value(list, value), c.index >= 0) << c.value;
        EXPECT_EQ(list.currentIndex(), c.index) << c.value;
        EXPECT_EQ(text_value_or(list, value), value) << c.value;
    }
}
