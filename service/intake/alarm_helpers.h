#pragma once
// What the searches share: the regular-expression test of stored expressions and the rule of
// test rows.

#include <QString>
#include <QVariantMap>
#include <functional>

class TPipelineContext;

// True when the stored expression `regex` (TRegExpr syntax, default modifiers) finds a match anywhere
// in `text`. An invalid expression raises TRegExprError; the calling search's guard logs it.
bool check_regex(const QString& text, const QString& regex);

// A source row with CHECKINTERVAL 1 or more is a test row: it logs "kein Alarm, nur Update",
// refreshes its supervision entry through `checkevent_update` (with the row's ID, when set) and
// forwards nothing. True for a test row.
bool test_row_update(TPipelineContext& ctx, const QVariantMap& row,
                     const std::function<void(int id)>& checkevent_update);
