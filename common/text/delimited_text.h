#pragma once
// Splits a line into items the way comma-separated header fields are read from a TETRA radio:
// items end at the delimiter or at any character of code 32 or below, runs of such characters
// between items are skipped, and a double-quoted item stays whole (a doubled quote inside it is
// one quote character).

#include <QChar>
#include <QString>
#include <QStringList>

// What a NUL character means: the end of the line, as in a C string (the radio's header fields), or
// one more character of code 32 or below (stored parameter lists, whose text runs to its end).
enum class TNulCharacter { EndsLine, IsBlank };

QStringList split_delimited_text(const QString& line, QChar delimiter = QLatin1Char(','),
                                 TNulCharacter nul = TNulCharacter::EndsLine);
