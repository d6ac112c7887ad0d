#include "common/regex/regexpr_syntax.h"

#include <QStringList>

namespace {

// Escapes that mean the same in stored expressions and in PCRE2; every other escaped ASCII letter
// is the letter itself.
bool is_shared_escape(QChar c) {
    static const QString shared = QStringLiteral("aefnrtvxcdDwWsSbBAZzGhHVRpPQEKk");
    return shared.contains(c);
}

bool is_ascii_letter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Copies one escape sequence starting at p[i] == '\\'; returns the index after it.
qsizetype copy_escape(const QString& p, qsizetype i, QString& out) {
    if (i + 1 >= p.size()) {
        out += u'\\'; // a trailing backslash: PCRE2 reports it
        return i + 1;
    }
    const QChar d = p.at(i + 1);
    if (d == u'Q') { // quoted run up to \E, copied as it stands
        const qsizetype end = p.indexOf(QStringLiteral("\\E"), i + 2);
        const qsizetype stop = end < 0 ? p.size() : end + 2;
        out += p.mid(i, stop - i);
        return stop;
    }
    if (is_ascii_letter(d) && !is_shared_escape(d)) {
        out += d;
        return i + 2;
    }
    out += u'\\';
    out += d;
    if (d == u'c' && i + 2 < p.size()) { // control character: the next one belongs to it
        out += p.at(i + 2);
        return i + 3;
    }
    return i + 2;
}

// Copies a character class starting at p[i] == '['; returns the index after its closing ']'.
qsizetype copy_class(const QString& p, qsizetype i, QString& out) {
    out += u'[';
    ++i;
    if (i < p.size() && p.at(i) == u'^') {
        out += u'^';
        ++i;
    }
    if (i < p.size() && p.at(i) == u']') { // a leading ] is a member
        out += u']';
        ++i;
    }
    while (i < p.size()) {
        const QChar c = p.at(i);
        if (c == u'\\') {
            i = copy_escape(p, i, out);
        } else if (c == u'[' && i + 1 < p.size() && p.at(i + 1) == u':') {
            const qsizetype end = p.indexOf(QStringLiteral(":]"), i + 2);
            const qsizetype stop = end < 0 ? i + 1 : end + 2;
            out += p.mid(i, stop - i);
            i = stop;
        } else if (c == u']') {
            out += c;
            return i + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return i;
}

// Rewrites an inline modifier group "(?letters)" or "(?letters:" at p[i] == '('.
// Returns the index after it, or -1 when this is no modifier group.
qsizetype copy_modifier_group(const QString& p, qsizetype i, QString& out) {
    qsizetype j = i + 2;
    QString on, off;
    bool negative = false;
    bool any = false;
    for (; j < p.size(); ++j) {
        const QChar c = p.at(j);
        if (c == u'-' && !negative) {
            negative = true;
            continue;
        }
        if (!QStringLiteral("imsgxr").contains(c))
            break;
        any = true;
        if (c == u'r')
            continue;
        if (c == u'g') // greedy on: PCRE2's inverted greediness off, and the other way round
            (negative ? on : off) += u'U';
        else
            (negative ? off : on) += c;
    }
    if (!any || j >= p.size() || (p.at(j) != u')' && p.at(j) != u':'))
        return -1;
    const bool scoped = p.at(j) == u':';
    if (on.isEmpty() && off.isEmpty()) {
        if (scoped)
            out += QStringLiteral("(?:");
    } else {
        out += QStringLiteral("(?") + on;
        if (!off.isEmpty())
            out += u'-' + off;
        out += scoped ? u':' : u')';
    }
    return j + 1;
}

} // namespace

bool apply_modifier_letters(const QString& letters, TRegExprModifiers& mods) {
    bool value = true;
    for (const QChar c : letters) {
        switch (c.toLower().unicode()) {
        case u'-':
            value = false;
            break;
        case u'i':
            mods.i = value;
            break;
        case u'm':
            mods.m = value;
            break;
        case u's':
            mods.s = value;
            break;
        case u'g':
            mods.g = value;
            break;
        case u'x':
            mods.x = value;
            break;
        case u'r':
            mods.r = value;
            break;
        default:
            return false;
        }
    }
    return true;
}

QString translate_tregexpr_pattern(const QString& expression) {
    QString out;
    out.reserve(expression.size() + 16);
    qsizetype i = 0;
    while (i < expression.size()) {
        const QChar c = expression.at(i);
        if (c == u'\\') {
            i = copy_escape(expression, i, out);
        } else if (c == u'[') {
            i = copy_class(expression, i, out);
        } else if (c == u'(' && i + 1 < expression.size() && expression.at(i + 1) == u'?') {
            const qsizetype next = copy_modifier_group(expression, i, out);
            if (next >= 0) {
                i = next;
            } else {
                out += QStringLiteral("(?");
                i += 2;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

qsizetype leading_settings_length(const QString& pattern) {
    // Backtracking verbs have the same form but are no settings: the bounds may not follow them.
    static const QStringList verbs{QStringLiteral("ACCEPT"), QStringLiteral("FAIL"),  QStringLiteral("F"),
                                   QStringLiteral("COMMIT"), QStringLiteral("PRUNE"), QStringLiteral("SKIP"),
                                   QStringLiteral("THEN")};
    qsizetype at = 0;
    while (QStringView(pattern).mid(at).startsWith(u"(*")) {
        qsizetype end = at + 2;
        while (end < pattern.size() && pattern.at(end).unicode() < 128 &&
               (pattern.at(end).isUpper() || pattern.at(end).isDigit() || pattern.at(end) == u'_' ||
                pattern.at(end) == u'='))
            ++end;
        if (end >= pattern.size() || pattern.at(end) != u')')
            break;
        const QString name = pattern.mid(at + 2, end - at - 2).section(u'=', 0, 0);
        if (name.isEmpty() || verbs.contains(name))
            break;
        at = end + 1;
    }
    return at;
}

QRegularExpression::PatternOptions tregexpr_options(const TRegExprModifiers& mods) {
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (mods.i)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (mods.m)
        options |= QRegularExpression::MultilineOption;
    if (mods.s)
        options |= QRegularExpression::DotMatchesEverythingOption;
    if (mods.x)
        options |= QRegularExpression::ExtendedPatternSyntaxOption;
    if (!mods.g)
        options |= QRegularExpression::InvertedGreedinessOption;
    return options;
}
