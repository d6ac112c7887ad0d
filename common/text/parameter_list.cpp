/*
 * Reads and writes the "|"-joined name=value lists. read_parameter_list splits with the
 * delimited-text rules, and the three lookups scan those entries through split_entry.
 * write_parameter_list quotes an entry whenever a reader would otherwise cut it.
 */
#include "common/text/parameter_list.h"

#include "common/text/delimited_text.h"

namespace {

// Splits "name=value" at its first "="; false for an entry without one.
bool split_entry(const QString& entry, QString& name, QString& value) {
    // Only the first "=" splits, so "a=b=c" gives name "a" and value "b=c"; an entry that starts
    // with "=" has an empty name.
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = entry.left(eq);
    value = entry.mid(eq + 1);
    return true;
}

bool needs_quotes(const QString& entry) {
    for (const QChar c : entry) {
        if (c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char('|'))
            return true;
    }
    return false;
}

} // namespace

QStringList read_parameter_list(const QString& text) {
    return split_delimited_text(text, QLatin1Char('|'), TNulCharacter::IsBlank);
}

QString parameter_value_last(const QStringList& entries, const QString& name) {
    QString found;
    QString n;
    QString v;
    for (const QString& entry : entries) {
        // There is no early return, so a later match overwrites found: with "x=1" and then "x=2"
        // the result is "2".
        if (split_entry(entry, n, v) && n == name)
            found = v;
    }
    return found;
}

QString parameter_value_first_nocase(const QStringList& entries, const QString& name) {
    QString n;
    QString v;
    for (const QString& entry : entries) {
        if (split_entry(entry, n, v) && n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool parameter_has(const QStringList& entries, const QString& name) {
    QString n;
    QString v;
    for (const QString& entry : entries) {
        if (split_entry(entry, n, v) && n == name)
            return true;
    }
    return false;
}

QString write_parameter_list(const QList<TParameterEntry>& entries) {
    QStringList parts;
    for (const auto& [name, value] : entries) {
        // An empty value drops the whole entry, so on reading the name is absent and parameter_has
        // gives false for it.
        if (value.isEmpty())
            continue;
        QString entry = name + QLatin1Char('=') + value;
        // The whole entry, name included, is quoted: the value a|b for p is written as "p=a|b"
        // between quotes, and each inner quote is doubled.
        if (needs_quotes(entry)) {
            entry.replace(QLatin1String("\""), QLatin1String("\"\""));
            entry = QLatin1Char('"') + entry + QLatin1Char('"');
        }
        parts << entry;
    }
    return parts.join(QLatin1Char('|'));
}
