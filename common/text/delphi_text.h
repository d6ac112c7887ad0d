#pragma once
// Small text helpers with the semantics the stored data and the decoder peers were written for.

#include <QChar>
#include <QString>
#include <QStringList>

// Leading and trailing characters of code 32 or below removed (not only white space: every control
// character goes, and no character above the blank, such as U+00A0, does).
QString delphi_trim(const QString& text);
QString delphi_trim_left(const QString& text);
QString delphi_trim_right(const QString& text);

// A text read as a list of lines: a line ends at CR, LF or CR LF; a line end at the very end adds no
// empty line; two line ends in a row give an empty line; an empty text gives no line.
QStringList delphi_lines(const QString& text);

// A line cut at `separator` read as a list of lines: a separator at the end adds no empty field, two
// in a row give an empty field, an empty line gives no fields, and CR or LF inside also separate.
QStringList delphi_split_fields(const QString& line, QChar separator);
