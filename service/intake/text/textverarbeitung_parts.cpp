// The pieces of text processing that need no configuration: lines, blocks, the keyword and
// expression extraction and the assignment list.
#include "common/regex/regexpr.h"
#include "common/text/delphi_text.h"
#include "service/intake/text/textverarbeitung.h"

// Every line is followed by the separator, so lines {"a","b"} with ";" give "a;b;"; positions
// found in this text therefore include the separators.
QString TTextLines::joined() const {
    QString text;
    for (const QString& line : lines)
        text += line + separator;
    return text;
}

// Text before the first marker is dropped. With "$1x$2y" the blocks are "x" and "y"; with "$1x$3y"
// the first block runs to the end as "x$3y", because only "$2" ends it, and "$3" adds "y".
QStringList split_dollar_blocks(const QString& text) {
    QStringList blocks;
    for (int i = 1; i <= 15; ++i) {
        const QString marker = QStringLiteral("$%1").arg(i);
        const qsizetype at = text.indexOf(marker);
        if (at < 0)
            continue;
        const QString rest = text.mid(at + marker.size());
        const qsizetype next = rest.indexOf(QStringLiteral("$%1").arg(i + 1));
        // Only the first occurrence of each marker counts; a repeated marker stays inside the
        // preceding block.
        blocks << (next < 0 ? rest : rest.left(next));
    }
    return blocks;
}

// For example, "a;;b;" with ";" gives "a", "", "b": the middle empty piece stays and the trailing
// one is dropped.
QStringList split_at_separator(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {text};
    QStringList lines = text.split(separator, Qt::KeepEmptyParts);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// $BLOCK and CRLF lines are rejoined with CRLF; a literal delimiter rejoins with itself, and an
// empty one gives a single line with an empty separator.
TTextLines textverarbeitung_lines(const QString& text, const QString& delimiter) {
    if (delimiter == QLatin1String("$BLOCK"))
        return {split_dollar_blocks(text), QStringLiteral("\r\n")};
    if (delimiter == QLatin1String("CRLF"))
        return {delphi_lines(text), QStringLiteral("\r\n")};
    return {split_at_separator(text, delimiter), delimiter};
}

QString get_text_from_list(const TTextLines& lines, const QString& keyword, bool remove,
                           const QString& stopkeyword, int debug_level, const TLogCallback& log) {
    const auto debug = [&](const QString& line) {
        if (debug_level > 1 && log)
            log(line);
    };
    debug(QStringLiteral("get_text_from_list sl.count:[%1]").arg(lines.lines.size()));
    // The keyword must lie within one line; one that spans a separator is not found, and the
    // result is empty.
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.lines.size() && found < 0; ++i)
        if (lines.lines.at(i).contains(keyword))
            found = i;
    if (found < 0)
        return {};
    if (!stopkeyword.isEmpty()) {
        debug(QStringLiteral("get_text_from_list use stopkeyword:[%1]").arg(stopkeyword));
        const QString joined = lines.joined();
        // Positions are 1-based: in "Ort: X;Str: Y;" keyword "Ort: " gives start 1, then 6 after
        // removal; stop "Str" gives 8, so mid(5, 2) yields "X;". A stop keyword that is missing or
        // lies before the start yields empty, since both searches start at the beginning.
        qsizetype start = joined.indexOf(keyword) + 1;
        if (remove) {
            debug(QStringLiteral("get_text_from_list entferne startkeyword:[%1]").arg(keyword));
            start += keyword.size();
        }
        const qsizetype stop = joined.indexOf(stopkeyword) + 1;
        const QString value = stop - start > 0 ? joined.mid(start - 1, stop - start) : QString();
        debug(QStringLiteral("get_text_from_list start:[%1] stop:[%2] => [%3]")
                  .arg(QString::number(start), QString::number(stop), value));
        return delphi_trim(value);
    }
    QString value = lines.lines.at(found);
    if (remove) {
        const qsizetype at = value.indexOf(keyword);
        // Only the first occurrence in the found line is removed.
        value.remove(at, keyword.size());
    }
    debug(QStringLiteral("get_text_from_list only startkeyword line:[%1] => [%2]")
              .arg(QString::number(found), value));
    return delphi_trim(value);
}

QString regex_groups(const QString& text, const QString& pattern) {
    const TRegExpr expression = TRegExpr::pcre(pattern);
    const int groups = expression.compiled().captureCount();
    QString result;
    for (const QRegularExpressionMatch& match : expression.findAll(text)) {
        // Without groups each match replaces the result, so the last whole match remains; with
        // groups they are concatenated across all matches, so "(\d+)-(\d+)" over "1-2 3-4" gives
        // "1234".
        if (groups == 0) {
            result = match.captured(0);
            continue;
        }
        for (int g = 1; g <= groups; ++g)
            result += match.captured(g);
    }
    return result;
}

// Names compare case-insensitively against the text before the first '='; the search is linear and
// the first match wins.
qsizetype TAssignmentList::index_of(const QString& name) const {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const QString& entry = entries_.at(i);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TAssignmentList::set(const QString& name, const QString& value) {
    const qsizetype at = index_of(name);
    if (value.isEmpty()) {
        if (at >= 0)
            entries_.removeAt(at);
        return;
    }
    // The stored name takes the casing of the latest set call.
    const QString entry = name + QLatin1Char('=') + value;
    if (at >= 0)
        entries_[at] = entry;
    else
        entries_ << entry;
}

QString TAssignmentList::value(const QString& name) const {
    if (name.isEmpty())
        return {};
    const qsizetype at = index_of(name);
    if (at < 0)
        return {};
    const QString& entry = entries_.at(at);
    // The value is everything after the first '=', so a value holding '=' survives, but a name
    // holding '=' can never be found again.
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}
