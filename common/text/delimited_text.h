#pragma once
// Splits a line into items the way comma-separated header fields are read from a TETRA radio:
// items end at the delimiter or at any character of code 32 or below, runs of such characters
// between items are skipped, and a double-quoted item stays whole (a doubled quote inside it is
// one quote character).

#include <QChar>
#include <QString>
#include <QStringList>

QStringList split_delimited_text(const QString& line, QChar delimiter = QLatin1Char(','));
