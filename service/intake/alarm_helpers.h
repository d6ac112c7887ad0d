#pragma once
// The regular-expression test of stored expressions that the searches share.

#include <QString>

// True when the stored expression `regex` (TRegExpr syntax, default modifiers) finds a match anywhere
// in `text`. An invalid expression raises TRegExprError; the calling search's guard logs it.
bool check_regex(const QString& text, const QString& regex);
