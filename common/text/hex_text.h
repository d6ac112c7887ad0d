#pragma once
// Hexadecimal texts and Unix time stamps of the decoder line formats (monitord sends its texts in
// hexadecimal) and of the monitord-format proxy.

#include <QDateTime>
#include <QString>
#include <functional>

using THexTextLog = std::function<void(const QString&)>;

// `text` read as a hexadecimal number (0-9, A-F, a-f; at most 32 bits, taken as a signed Integer).
// On failure logs "!!! HexToInt [<error>]" and returns 0; never raises.
int HexToInt(const QString& text, const THexTextLog& log = {});

// Every pair of hexadecimal digits, from the left, becomes the character with that code; an odd
// last digit is ignored. A bad pair logs "!!! HexToString [<error>]" and ends the decoding with the
// characters decoded before it; never raises.
QString HexToString(const QString& text, const THexTextLog& log = {});

// Unix seconds as a date-time: with `local` the local time of that moment (the zone's rules for that
// date, summer time included), otherwise the UTC time.
QDateTime unix_to_datetime(quint32 seconds, bool local);

// Every UTF-16 code unit as upper-case hexadecimal with at least two digits (the text field of
// the monitord line format); the inverse of HexToString for texts of one byte per character.
QString text_to_hex(const QString& text);
