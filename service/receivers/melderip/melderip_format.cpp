/*
 * Reads one block from a networked pager receiver into info and text. The block is split at CR,
 * the item count picks the shape, and the umlaut substitutes in the text are converted last. Trace
 * lines are collected in the result instead of being logged, so the caller decides where they go.
 */
#include "service/receivers/melderip/melderip_format.h"

#include "common/text/log_safe.h"

namespace {

QString without_line_ends(QString text) {
    text.remove(u'\n');
    text.remove(u'\r');
    return text;
}

} // namespace

QString melderip_umlauts(QString text) {
    // None of the replacements produces another substitute character, so the order of the table
    // does not change the result.
    static const struct {
        char16_t from;
        char16_t to;
    } kSubstitutes[] = {{u'{', u'ä'},  {u'|', u'ö'}, {u'}', u'ü'}, {u'[', u'Ä'},
                        {u'\\', u'Ö'}, {u']', u'Ü'}, {u'~', u'ß'}};
    for (const auto& s : kSubstitutes)
        text.replace(QChar(s.from), QChar(s.to));
    return text;
}

TMelderIPResult melderip_record(const QString& block, int debuglevel) {
    TMelderIPResult result;
    const QStringList items = block.split(u'\r');
    if (debuglevel >= 6) {
        result.log << QStringLiteral("slist.Count[%1]").arg(items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            result.log << QStringLiteral("Zeile[%1]:[%2]").arg(i).arg(log_safe(items.at(i)));
    }
    TMelderIPRecord record;
    // Four lines each ending in CR LF give five items, because the LF after a CR begins the next
    // item; that LF is removed from info and text.
    if (items.size() == 5) {
        record.info = without_line_ends(items.at(2));
        record.text = melderip_umlauts(without_line_ends(items.at(3)));
    } else if (items.size() == 2) {
        const QString& line = items.at(0);
        const qsizetype blanks = line.indexOf(QStringLiteral("  "));
        if (blanks < 0)
            return result;
        // Example: "ABC  123456789Xhello" has its blanks at 3, so info is "123456789", the "X" is
        // skipped and text is "hello".
        record.info = line.mid(blanks + 2, 9);
        record.text = melderip_umlauts(line.mid(blanks + 2 + 10));
    } else {
        return result;
    }
    if (debuglevel >= 6)
        result.log << QStringLiteral("Daten:[%1]:[%2]").arg(log_safe(record.info), log_safe(record.text));
    result.record = std::move(record);
    return result;
}
