/*
 * Stores each table's steps as a list in a map and keeps first-appearance order in a separate
 * list, so a step's number is its list position plus one.
 */
#include "common/schema/script_set.h"

#include <stdexcept>

void TScriptSet::append_step(const QString& table, const TSchemaStep& step) {
    if (!m_steps.contains(table))
        m_order.append(table);
    m_steps[table].append(step);
}

const TSchemaStep& TScriptSet::step(const QString& table, int i) const {
    const auto it = m_steps.constFind(table);
    // Rejects an unknown table, i below 1, or i above the count; for a table with three steps,
    // step 4 throws.
    if (it == m_steps.constEnd() || i < 1 || i > it->size())
        throw std::out_of_range("no schema step " + std::to_string(i) + " for table " + table.toStdString());
    return (*it)[i - 1];
}
