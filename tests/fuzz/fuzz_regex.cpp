// Fuzz entry for the regular-expression adapter: a stored expression with its modifier letters (or
// an expression of text processing), matched against a subject, and a replacement template
// expanded for its matches.
//
// Input layout: one byte of flags (bit 0: text-processing syntax, bit 1: texts as raw UTF-16), then
// modifier letters, expression, subject and template, separated by NUL bytes. The subject is cut
// at kMaxSubject characters: the adapter bounds the work of one match (see regexpr.cpp), and a
// pass over all matches makes at most one match per character.

#include "common/regex/regexpr.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {
constexpr qsizetype kMaxSubject = 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    if (size == 0)
        return 0;
    const bool pcre = (data[0] & 1) != 0;
    const bool utf16 = (data[0] & 2) != 0;
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)).split('\0');
    const QString modifiers = fuzz::text_of(parts.value(0), utf16);
    const QString expression = fuzz::text_of(parts.value(1), utf16);
    const QString subject = fuzz::text_of(parts.value(2), utf16).left(kMaxSubject);
    const QString templ = fuzz::text_of(parts.value(3), utf16);

    std::optional<TRegExpr> re;
    try {
        if (pcre)
            re = TRegExpr::pcre(expression);
        else
            re.emplace(expression, modifiers);
    } catch (const TRegExprError& e) {
        check(e.expression() == expression && !e.error().isEmpty(), "the failure names the expression");
        return 0;
    }
    check(re->compiled().isValid(), "a raised failure for every invalid expression");

    const QRegularExpressionMatch first = re->match(subject);
    check(re->exec(subject) == first.hasMatch(), "exec agrees with match");
    (void)TRegExpr::substitute(first, templ);
    (void)re->match(subject, subject.size() / 2);

    const QList<QRegularExpressionMatch> all = re->findAll(subject);
    qsizetype end = 0, matched = 0;
    for (const QRegularExpressionMatch& m : all) {
        check(m.capturedStart(0) >= end && m.capturedEnd(0) <= subject.size(), "matches in order, apart");
        end = m.capturedEnd(0);
        matched += m.capturedLength(0);
        (void)TRegExpr::substitute(m, templ);
    }
    (void)re->replace(subject, templ);
    check(re->replace(subject, QStringLiteral("$&")) == subject, "each match put back gives the subject");
    qsizetype between = 0;
    for (const QString& piece : re->split(subject))
        between += piece.size();
    check(between + matched == subject.size(), "the pieces and the matches make the subject");
    return 0;
}
