#pragma once
// The stored parameter lists (action items, text-processing configurations, source rows): entries
// "name=value" joined by "|". An entry that holds a character of code 32 or below, a double quote
// or "|" is written between double quotes with each inner quote doubled. Reading follows the
// delimited-text rules with "|" as delimiter, so an unquoted blank ends an entry and a "|" at the
// very end adds an empty entry. A NUL character counts as one more character of code 32 or below
// (never as the end of the text), so a quoted value keeps it and the entries after it are read.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using TParameterEntry = QPair<QString, QString>; // name, value

// The entries as written in the text, quotes removed ("name=value", or without "=").
QStringList read_parameter_list(const QString& text);

// Looks a name up in read entries; an entry without "=" never matches. Missing gives an empty text.
// The executor's rule: names compared exactly, the last value counts.
QString parameter_value_last(const QStringList& entries, const QString& name);
// The assignment-list rule: the first entry whose name equals, letter case ignored.
QString parameter_value_first_nocase(const QStringList& entries, const QString& name);
// Whether the name occurs at all (exact case).
bool parameter_has(const QStringList& entries, const QString& name);

// Writes the entries in the given order, leaving out those with an empty value.
QString write_parameter_list(const QList<TParameterEntry>& entries);
