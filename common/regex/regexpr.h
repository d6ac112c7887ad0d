#pragma once
// The regular-expression adapter over QRegularExpression (PCRE2), with two profiles:
//
// - stored expressions (TRegExpr syntax; REGEX columns, corrections, the built-in expressions of the
//   receivers): dot matches line ends unless "s" is switched off, ^ and $ accept CR, LF and CR LF,
//   the modifier letters i, m, s, x, g, r and their inline forms, Unicode properties (so \w matches
//   umlauts), and "$0 $& $n ${n}" replacement templates;
// - text processing (PCRE syntax, TRegExpr::pcre): case-insensitive and multi-line, no dot-all.
//
// An expression that does not compile raises TRegExprError (a std::runtime_error) naming the
// expression and the error; the caller's guard logs it. The work of one match is bounded
// (match_limits in regexpr_syntax.h): a match that backtracks beyond the bound finds nothing.

#include "common/regex/regexpr_error.h"
#include "common/regex/regexpr_syntax.h"

#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

class TRegExpr {
public:
    // A stored expression; `modifiers` switches letters on, or off after "-" ("i", "m", "is-g").
    explicit TRegExpr(const QString& expression, const QString& modifiers = {});

    // An expression of text processing (PCRE syntax, case-insensitive, multi-line).
    static TRegExpr pcre(const QString& pattern);

    // True when the expression finds a match anywhere in `text`.
    bool exec(const QString& text) const;
    // The first match at or after `from`; captured(n), capturedStart(n), capturedLength(n).
    QRegularExpressionMatch match(const QString& text, qsizetype from = 0) const;
    // Every match from the left, not overlapping.
    QList<QRegularExpressionMatch> findAll(const QString& text) const;
    // Every match replaced by the expanded template.
    QString replace(const QString& text, const QString& templ) const;
    // The pieces between the matches (the rest after the last match included, even when empty).
    QStringList split(const QString& text) const;

    // The template expanded for one match (see regexpr_template.h).
    static QString substitute(const QRegularExpressionMatch& match, const QString& templ);

    const QString& expression() const { return m_expression; }
    const QRegularExpression& compiled() const { return m_regex; }

private:
    TRegExpr() = default;
    // Compiles the (translated) pattern behind the line-end setting, with the match bounds.
    void compile(const QString& pattern, QRegularExpression::PatternOptions options);

    QString m_expression;
    QRegularExpression m_regex;
};
