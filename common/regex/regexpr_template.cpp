/*
 * Expands a replacement template against one match by scanning the template once from left to
 * right, copying plain text, escaped characters and the text of referenced groups into the result.
 * group_text turns any group number outside the match's captured range into the empty text.
 */
#include "common/regex/regexpr_template.h"

namespace {

QString group_text(const QRegularExpressionMatch& match, int group) {
    if (group < 0 || group > match.lastCapturedIndex())
        return {};
    return match.captured(group);
}

} // namespace

QString expand_template(const QRegularExpressionMatch& match, const QString& templ) {
    QString out;
    out.reserve(templ.size());
    const qsizetype n = templ.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = templ.at(i);
        if (c == u'\\' && i + 1 < n && (templ.at(i + 1) == u'$' || templ.at(i + 1) == u'\\')) {
            out += templ.at(i + 1);
            i += 2;
            continue;
        }
        if (c != u'$' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar d = templ.at(i + 1);
        if (d == u'&') {
            out += group_text(match, 0);
            i += 2;
        } else if (d.isDigit() && d.unicode() < 128) {
            out += group_text(match, d.unicode() - u'0');
            i += 2;
        } else if (d == u'{') {
            qsizetype j = i + 2;
            int group = 0;
            // The bound keeps the int from overflowing. "${123456}" reads 123456 and finds no such
            // group, so it gives the empty text. "${1234567}" stops at the 7 with no "}" there, so
            // the "$" is copied as text.
            while (j < n && templ.at(j).unicode() >= u'0' && templ.at(j).unicode() <= u'9' &&
                   group < 100000) {
                group = group * 10 + (templ.at(j).unicode() - u'0');
                ++j;
            }
            if (j > i + 2 && j < n && templ.at(j) == u'}') {
                out += group_text(match, group);
                i = j + 1;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
