#pragma once

#include <QString>

#include <algorithm>

class QComboBox;

// Appends the internal field codes of text processing to list: each name ("intern ORT") with its
// code ("I_ORT") as value, sorted by name without regard to case ("intern FELD10" between
// "intern FELD1" and "intern FELD2").
void add_field_codes(QComboBox& list);

// Sorts entries of a list by their texts without regard to case, keeping the order of equal ones.
template <class Items> void sort_by_text(Items& items) {
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
}
