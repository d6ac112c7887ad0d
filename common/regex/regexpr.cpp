/*
 * The constructor parses the modifier letters, translates the stored syntax to PCRE2 and compiles
 * it with the derived options, while pcre compiles its pattern untranslated. Both go through
 * compile, which places line_end_prefix first and inserts match_limits after any leading "(*…)"
 * settings. replace and split walk globalMatch and copy the text between the matches themselves.
 */
#include "common/regex/regexpr.h"

#include "common/regex/regexpr_template.h"

TRegExpr::TRegExpr(const QString& expression, const QString& modifiers) : m_expression(expression) {
    TRegExprModifiers mods;
    // Unknown letters throw before any compiling takes place.
    if (!apply_modifier_letters(modifiers, mods))
        throw TRegExprError(expression, QStringLiteral("unknown modifier in [%1]").arg(modifiers));
    compile(translate_tregexpr_pattern(expression), tregexpr_options(mods));
}

TRegExpr TRegExpr::pcre(const QString& pattern) {
    TRegExpr re;
    re.m_expression = pattern;
    re.compile(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption |
                            QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

void TRegExpr::compile(const QString& pattern, QRegularExpression::PatternOptions options) {
    const qsizetype lead = leading_settings_length(pattern);
    m_regex.setPattern(line_end_prefix() + pattern.left(lead) + match_limits() + pattern.mid(lead));
    m_regex.setPatternOptions(options);
    if (!m_regex.isValid()) {
        // PCRE2 counts the offset in the assembled pattern: the prefix is removed, and when the
        // error lies past the leading settings the inserted limits are removed as well, giving an
        // offset in the pattern that was passed in.
        qsizetype offset = m_regex.patternErrorOffset() - line_end_prefix().size();
        if (offset > lead)
            offset -= match_limits().size();
        throw TRegExprError(m_expression,
                            QStringLiteral("%1 near position %2").arg(m_regex.errorString()).arg(offset));
    }
    // Compiles now, so the first match does not pay for it.
    m_regex.optimize();
}

bool TRegExpr::exec(const QString& text) const {
    return m_regex.match(text).hasMatch();
}

QRegularExpressionMatch TRegExpr::match(const QString& text, qsizetype from) const {
    return m_regex.match(text, from);
}

QList<QRegularExpressionMatch> TRegExpr::findAll(const QString& text) const {
    QList<QRegularExpressionMatch> matches;
    auto it = m_regex.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next());
    return matches;
}

QString TRegExpr::replace(const QString& text, const QString& templ) const {
    QString out;
    qsizetype last = 0;
    auto it = m_regex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The text before each match is copied as it stands.
        out += QStringView(text).mid(last, m.capturedStart(0) - last);
        out += expand_template(m, templ);
        last = m.capturedEnd(0);
    }
    out += QStringView(text).mid(last);
    return out;
}

QStringList TRegExpr::split(const QString& text) const {
    QStringList pieces;
    qsizetype last = 0;
    auto it = m_regex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Without this skip, a pattern that matches empty at position 0 would yield a leading
        // empty piece.
        if (m.capturedLength(0) == 0 && m.capturedStart(0) == last && last == 0)
            continue; // an empty match at the very start cuts nothing
        pieces.append(text.mid(last, m.capturedStart(0) - last));
        last = m.capturedEnd(0);
    }
    // The rest is always appended, so "a," split on "," gives "a" and "".
    pieces.append(text.mid(last));
    return pieces;
}

QString TRegExpr::substitute(const QRegularExpressionMatch& match, const QString& templ) {
    return expand_template(match, templ);
}
