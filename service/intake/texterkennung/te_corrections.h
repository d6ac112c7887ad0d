#pragma once
// The corrections of text recognition: recognition rows with ERSETZEN set are also search-and-
// replace rules (REGEX the expression, BEZEICHNUNG the replacement) applied to the message of each
// request of their kind.

#include "service/core/log_callback.h"

#include <QList>
#include <QString>

struct TSuchenRegEx {
    QString suchen;   // a stored expression (TRegExpr syntax)
    QString ersetzen; // replacement template: "$0" … "$9"
    QString modifier; // modifier letters switched on
    int typid = 0;    // the kind whose requests it corrects
    bool infoline = false;
};

// The message with the rules of kind `typid` applied in list order: a rule with a blank expression
// is skipped ("ignoriere Regex Suchen:[%s]"), every match of the others is replaced. A rule whose
// expression does not compile ends the corrections ("!!! alarm_texterkennung regex [%s]"); the
// message keeps what the earlier rules made of it.
QString texterkennung_corrections(QString message, const QList<TSuchenRegEx>& rules, int typid,
                                  int debuglevel, const TLogCallback& log);
