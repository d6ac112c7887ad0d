/*
 * Turns a recognition kind and an SDS text into the work list that the kind's recognition rows are
 * later searched in. from_row reads one typ_texterkennung row. For text-search kinds, the
 * line-break id is looked up in texterkennung_linebreak_table, texterkennung_check_lines cuts the
 * text, and texterkennung_text_work_list picks the lines. For block kinds,
 * texterkennung_block_work_list cuts the raw text itself. No state is kept between calls, and each
 * log line goes out through the callback the caller passes in.
 */
#include "service/intake/texterkennung/te_work_lines.h"

#include "common/constants/typ_texterkennung.h"
#include "common/text/delphi_text.h"
#include "service/intake/alarm_helpers.h"
#include "service/intake/text/textverarbeitung.h"

// A missing column reads as 0 or as empty text. The two flags count as set for any nonzero value.
TTypTexterkennung TTypTexterkennung::from_row(const QVariantMap& row) {
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    const auto number = [&row](const char* column) { return row.value(QLatin1String(column)).toInt(); };
    return {.id = number("ID"),
            .bezeichnung = text("BEZEICHNUNG"),
            .typ = number("TYP"),
            .searchtext = text("SEARCHTEXT"),
            .deletesearchtext = number("DELETESEARCHTEXT") != 0,
            .stoptext = text("STOPTEXT"),
            .regex = text("REGEX"),
            .linebreaktyp = number("LINEBREAKTYP"),
            .multiline = number("MULTILINE") != 0,
            .line = number("LINE")};
}

QString alarm_texterkennung_get_linebreak_from_id(int id) {
    for (const auto& row : texterkennung_linebreak_table)
        if (row.id == id)
            return QString::fromLatin1(row.value);
    return {};
}

// Only the exact value CR LF goes through delphi_lines. Any other value, the empty one included,
// is handed to split_at_separator unchanged.
QStringList texterkennung_check_lines(const QString& text, const QString& linebreak) {
    if (linebreak == QLatin1String("\r\n"))
        return delphi_lines(text);
    return split_at_separator(text, linebreak);
}

namespace {

// The work list cut from the search list by the stop text: the lines before the first line that
// holds it, and that line up to it.
QStringList up_to_stoptext(const QStringList& search, const QString& stoptext, const TLogCallback& log) {
    QStringList work;
    for (const QString& line : search) {
        const qsizetype pos = line.indexOf(stoptext);
        if (pos < 0) {
            work << line;
            continue;
        }
        // The line is cut before the stop text. For example, "ABC STOP x" with stop text "STOP"
        // gives pos 4, and the kept part is "ABC ". The log shows the position counted from 1
        // (here 5).
        work << line.left(pos);
        log(QStringLiteral("STOPTEXT [%1] gefunden Pos:[%2][%3]")
                .arg(stoptext, QString::number(pos + 1), work.last()));
        return work;
    }
    log(QStringLiteral("STOPTEXT [%1] nicht gefunden").arg(stoptext));
    // One search line without its stop text selects nothing; several are taken whole.
    return search.size() == 1 ? QStringList() : work;
}

} // namespace

TTexterkennungWorkList texterkennung_text_work_list(const TTypTexterkennung& kind, const QStringList& lines,
                                                    int debuglevel, const TLogCallback& log) {
    // Lines are tried in order, and the first line that matches ends the walk. Later matching
    // lines are never looked at.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With MULTILINE the candidate list is line i and every line after it. Without it, the
        // list is line i alone.
        const QStringList from_here = kind.multiline ? lines.mid(i) : QStringList{lines.at(i)};
        // The search text is tested before the expression on the same line. A line matching both
        // is treated as a search-text hit, so only that path applies the stop text.
        if (!kind.searchtext.isEmpty() && lines.at(i).contains(kind.searchtext)) {
            if (kind.stoptext.isEmpty())
                return {true, from_here};
            if (debuglevel > 0)
                log(QStringLiteral("Lines SearchList:%1 [%2]")
                        .arg(QString::number(from_here.size()), kind.searchtext));
            return {true, up_to_stoptext(from_here, kind.stoptext, log)};
        }
        // An expression hit ignores the stop text and returns the candidate list whole.
        if (!kind.regex.isEmpty() && check_regex(lines.at(i), kind.regex))
            return {true, from_here};
    }
    // When no line matches, the result is no hit with no lines.
    return {};
}

TTexterkennungWorkList texterkennung_block_work_list(const TTypTexterkennung& kind, const QString& text,
                                                     const TLogCallback& log) {
    // Only kinds with LINEBREAKTYP 5 are cut into blocks. Any other value gives no hit.
    if (kind.linebreaktyp != 5)
        return {};
    log(QStringLiteral("$BLOCK"));
    const QStringList blocks = split_dollar_blocks(text);
    if (blocks.size() > 1)
        for (qsizetype i = 0; i < blocks.size(); ++i)
            log(QStringLiteral("line:[%1]=>[%2]").arg(i, 2).arg(blocks.at(i)));
    log(QStringLiteral("Zeile %1").arg(kind.line));
    if (kind.line < 0 || kind.line >= blocks.size())
        return {};
    const QString& block = blocks.at(kind.line);
    log(QStringLiteral("Prüftext [%1]").arg(block));
    return {true, delphi_lines(block)};
}

// The list is taken by value, so the caller's list is left as it was and the edited copy is
// returned.
QStringList texterkennung_remove_searchtext(QStringList lines, const QString& searchtext) {
    if (searchtext.isEmpty())
        return lines;
    for (QString& line : lines)
        line.remove(searchtext, Qt::CaseInsensitive);
    return lines;
}

void texterkennung_log_lines(const TLogCallback& log, const QString& name, const QString& title,
                             const QStringList& lines) {
    log(QStringLiteral("################%1 [%2]#####################################").arg(name, title));
    for (qsizetype i = 0; i < lines.size(); ++i)
        log(QStringLiteral("line:[%1]=>[%2]").arg(i, 2).arg(lines.at(i)));
    log(QStringLiteral("################%1 Ende [%2]################################").arg(name, title));
}
