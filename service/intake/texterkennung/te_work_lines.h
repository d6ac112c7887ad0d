#pragma once
// The lines that a recognition kind hands to its recognition rows (the work list): the text cut
// by the kind's line break, and the part of it that the kind's search text, stop text, expression
// or block number selects. Pure functions; they log through the callback they are given.

#include "service/core/log_callback.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// One active row of typ_texterkennung (DELIMITER is not read).
struct TTypTexterkennung {
    int id = 0;
    QString bezeichnung;
    int typ = 0; // 0 text search, 1 line based
    QString searchtext;
    bool deletesearchtext = false;
    QString stoptext;
    QString regex;
    int linebreaktyp = 0;
    bool multiline = false;
    int line = 0; // block index of a line-based kind, counted from 0

    static TTypTexterkennung from_row(const QVariantMap& row);
};

// The value of the line-break row with that id; the empty text for an id not in the table.
QString alarm_texterkennung_get_linebreak_from_id(int id);

// The text cut by a line break value: CR LF splits at every line end (CR LF, CR, LF), any other
// value at each of its occurrences ("$BLOCK" as literal text), the empty value keeps one line.
QStringList texterkennung_check_lines(const QString& text, const QString& linebreak);

struct TTexterkennungWorkList {
    bool hit = false; // the kind's search text or expression was found
    QStringList lines;
};

// A text-search kind (TYP 0) over the cut lines, walked from the first: the first line holding the
// search text (case-sensitive) starts the search list (that line, or it and all after it with
// MULTILINE); a stop text ends the work list before its first occurrence (no stop text: the search
// list is the work list). Otherwise the first line the kind's expression finds starts the work
// list the same way. Raises TRegExprError for an expression that does not compile.
TTexterkennungWorkList texterkennung_text_work_list(const TTypTexterkennung& kind, const QStringList& lines,
                                                    int debuglevel, const TLogCallback& log);

// A line-based kind (TYP 1) with the "$BLOCK" line break: the block with the index LINE cut into
// lines; no hit when the line break is another one or the block does not exist.
TTexterkennungWorkList texterkennung_block_work_list(const TTypTexterkennung& kind, const QString& text,
                                                     const TLogCallback& log);

// Every occurrence of the search text taken out of every line, ignoring case.
QStringList texterkennung_remove_searchtext(QStringList lines, const QString& searchtext);

// The lines between the two marker lines "################<name> [<title>]####…" and
// "################<name> Ende [<title>]####…", each as "line:[%2d]=>[%s]".
void texterkennung_log_lines(const TLogCallback& log, const QString& name, const QString& title,
                             const QStringList& lines);
