/*
 * Trimming and splitting with fixed rules: every code of 32 or below is trimmed away.
 * delphi_split_fields reuses delphi_lines by turning each separator into LF, so separators and
 * line ends split alike.
 */
#include "common/text/delphi_text.h"

namespace {

bool is_trimmed_away(QChar c) {
    return c.unicode() <= 32;
}

} // namespace

QString delphi_trim(const QString& text) {
    return delphi_trim_right(delphi_trim_left(text));
}

QString delphi_trim_left(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && is_trimmed_away(text.at(start)))
        ++start;
    return text.mid(start);
}

QString delphi_trim_right(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && is_trimmed_away(text.at(end - 1)))
        --end;
    return text.left(end);
}

QStringList delphi_lines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text.at(i) != u'\r' && text.at(i) != u'\n')
            ++i;
        lines.append(text.mid(start, i - start));
        // CR and LF are consumed one after the other, so CR LF is one line end. LF CR is two line
        // ends, with an empty line between them.
        if (i < n && text.at(i) == u'\r')
            ++i;
        if (i < n && text.at(i) == u'\n')
            ++i;
    }
    return lines;
}

QStringList delphi_split_fields(const QString& line, QChar separator) {
    QString text = line;
    text.replace(separator, u'\n');
    return delphi_lines(text);
}
