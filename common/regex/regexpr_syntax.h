#pragma once
// Translation of stored expressions (TRegExpr syntax) into PCRE2 patterns for QRegularExpression.
//
// What differs and is mapped here:
// - modifier letters i, m, s, x, g and r, given apart (ModifierStr style: "i", "is-g") or inline
//   ("(?i)", "(?-s)", "(?i-g:...)"): g off means lazy quantifiers (PCRE2's inverted greediness, (?U)),
//   r (Russian ranges) has no meaning here and is dropped;
// - an escaped letter that has no meaning stands for the letter itself ("\i" matches "i"), where
//   PCRE2 would refuse the pattern;
// - line ends: CR, LF and CR LF all end a line for ^, $ and the dot ((*ANYCRLF)).

#include <QRegularExpression>
#include <QString>

struct TRegExprModifiers {
    bool i = false; // case-insensitive
    bool m = false; // ^ and $ also at line ends
    bool s = true;  // dot matches line ends
    bool g = true;  // greedy quantifiers
    bool x = false; // extended syntax (blanks and # comments ignored)
    bool r = true;  // Russian ranges: accepted and ignored
};

// Applies modifier letters to `mods`: letters switch on, letters after "-" switch off.
// Returns false for a character that is no modifier letter.
bool apply_modifier_letters(const QString& letters, TRegExprModifiers& mods);

// The PCRE2 pattern for a stored expression; inline modifier groups and escapes are rewritten.
QString translate_tregexpr_pattern(const QString& expression);

// The QRegularExpression options for a set of modifiers (Unicode properties always on).
QRegularExpression::PatternOptions tregexpr_options(const TRegExprModifiers& mods);

// The start-of-pattern setting that makes CR, LF and CR LF line ends.
inline QString line_end_prefix() {
    return QStringLiteral("(*ANYCRLF)");
}

// The bound of the work of one match, as start-of-pattern settings. Expressions and texts come
// from outside (stored expressions, alarm texts), and an expression that backtracks without end
// would hold its thread for minutes under PCRE2's own limit (ten million steps, some 150 ms per
// match, and a pass over all matches makes up to one match per character). One million steps
// (some 15 ms) is far beyond what a real expression needs on an alarm text; a match that reaches
// the bound finds nothing. The heap of the interpreter (used when the JIT is not) is bounded to
// 64 MiB for the same reason.
inline QString match_limits() {
    return QStringLiteral("(*LIMIT_MATCH=1000000)(*LIMIT_HEAP=65536)");
}

// The length of the start-of-pattern settings ("(*UCP)", "(*LIMIT_MATCH=10)", ...) that open a
// pattern. The bounds go after them: of two settings of one limit the last counts, so that a
// pattern cannot lift them.
qsizetype leading_settings_length(const QString& pattern);
