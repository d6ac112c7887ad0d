/*
 * Applies the stored search-and-replace expressions of one kind to a message in turn, each rule
 * working on the text the previous one left. The message is taken by value, so the caller's string
 * is not changed.
 */
#include "service/intake/texterkennung/te_corrections.h"

#include "common/regex/regexpr.h"
#include "common/text/delphi_text.h"

#include <exception>

QString texterkennung_corrections(QString message, const QList<TSuchenRegEx>& rules, int typid,
                                  int debuglevel, const TLogCallback& log) {
    try {
        for (const TSuchenRegEx& rule : rules) {
            if (rule.typid != typid)
                continue;
            if (delphi_trim(rule.suchen).isEmpty()) {
                log(QStringLiteral("ignoriere Regex Suchen:[%1]").arg(rule.suchen));
                continue;
            }
            const TRegExpr expression(rule.suchen, rule.modifier);
            if (debuglevel > 1)
                log(QStringLiteral("Suche RegEx [%1][%2]").arg(rule.suchen, rule.ersetzen));
            // The exec check skips replacement and its log line when the expression does not match
            // at all.
            if (!expression.exec(message))
                continue;
            message = expression.replace(message, rule.ersetzen);
            if (debuglevel > 0)
                log(QStringLiteral("korrigierter Text:[%1]").arg(message));
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! alarm_texterkennung regex [%1]").arg(QString::fromUtf8(e.what())));
    }
    return message;
}
