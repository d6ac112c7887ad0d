/*
 * Builds the field-code entries from textverarbeitung_part_table, converting each name and value
 * from UTF-8. It sorts them with sort_by_text and appends them after whatever the list already
 * holds.
 */
#include "admin/ui/texts/field_codes.h"

#include "common/constants/typ_texterkennung.h"

#include <QComboBox>

#include <utility>
#include <vector>

void add_field_codes(QComboBox& list) {
    std::vector<std::pair<QString, QString>> codes;
    for (const auto& code : textverarbeitung_part_table)
        codes.emplace_back(QString::fromUtf8(code.name), QString::fromUtf8(code.value));
    sort_by_text(codes);
    for (const auto& [name, code] : codes)
        list.addItem(name, code);
}
