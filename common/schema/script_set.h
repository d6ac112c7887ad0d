#pragma once

#include "common/schema/schema_step.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The schema scripts by table name: per table its ordered steps 1..n. The service's set is the
// base; a larger set extends it by appending later steps and further tables.
class TScriptSet {
public:
    // Appends the next step of a table (step numbers follow the order of the calls).
    void append_step(const QString& table, const TSchemaStep& step);

    bool has_table(const QString& table) const { return m_steps.contains(table); }
    int step_count(const QString& table) const { return int(m_steps.value(table).size()); }
    // Step i (1-based); throws std::out_of_range for a step that is not in the set.
    const TSchemaStep& step(const QString& table, int i) const;
    // Tables in the order in which they were first added.
    QStringList tables() const { return m_order; }

private:
    QMap<QString, QList<TSchemaStep>> m_steps;
    QStringList m_order;
};
