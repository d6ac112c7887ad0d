#include "common/text/delimited_text.h"

namespace {

bool is_separator_blank(QChar c, TNulCharacter nul) {
    return c.unicode() <= 32 && (c.unicode() >= 1 || nul == TNulCharacter::IsBlank);
}

// Reads a quoted item starting at the opening quote; leaves pos after the closing quote (or at
// the end when the quote is never closed).
QString read_quoted(const QString& line, qsizetype& pos) {
    const QChar quote = QLatin1Char('"');
    QString item;
    ++pos; // opening quote
    while (pos < line.size()) {
        const QChar c = line.at(pos);
        if (c == quote) {
            if (pos + 1 < line.size() && line.at(pos + 1) == quote) {
                item += quote;
                pos += 2;
                continue;
            }
            ++pos; // closing quote
            return item;
        }
        item += c;
        ++pos;
    }
    return item;
}

} // namespace

QStringList split_delimited_text(const QString& line, QChar delimiter, TNulCharacter nul) {
    QStringList items;
    qsizetype pos = 0;
    const qsizetype end = line.size();
    // A NUL character ends the line, as it would end a C string (unless it counts as a blank).
    const qsizetype stop = nul == TNulCharacter::EndsLine ? line.indexOf(QChar(0)) : -1;
    const qsizetype limit = stop < 0 ? end : stop;
    const auto blank = [nul](QChar c) { return is_separator_blank(c, nul); };

    while (pos < limit && blank(line.at(pos)))
        ++pos;
    while (pos < limit) {
        if (line.at(pos) == QLatin1Char('"')) {
            QString quoted = read_quoted(line.left(limit), pos);
            items << quoted;
        } else {
            const qsizetype first = pos;
            while (pos < limit && line.at(pos).unicode() > 32 && line.at(pos) != delimiter)
                ++pos;
            items << line.mid(first, pos - first);
        }
        while (pos < limit && blank(line.at(pos)))
            ++pos;
        if (pos < limit && line.at(pos) == delimiter) {
            if (pos + 1 >= limit)
                items << QString(); // a delimiter at the very end opens one more, empty item
            do {
                ++pos;
            } while (pos < limit && blank(line.at(pos)));
        }
    }
    return items;
}
