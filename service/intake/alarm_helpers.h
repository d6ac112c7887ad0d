#pragma once
// What the searches share: the rows of a search's query, the regular-expression test of stored
// expressions and the rule of test rows.

#include <QList>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class TPipelineContext;

// The rows of a search's query, under the database lock, which the object holds while it lives:
// for the query and the search's row loop (before any queue lock). A query that fails is logged
// as `failure` with the error in place of %1 and gives no rows: the object tests false, the search
// answers false and the dispatcher retries the item.
class TSearchRows {
public:
    TSearchRows(TPipelineContext& ctx, const QString& sql, const QVariantMap& params, const QString& failure);

    explicit operator bool() const { return read_; }
    qsizetype size() const { return rows_.size(); }
    QList<QVariantMap>::const_iterator begin() const { return rows_.cbegin(); }
    QList<QVariantMap>::const_iterator end() const { return rows_.cend(); }

private:
    QMutexLocker<QRecursiveMutex> db_;
    QList<QVariantMap> rows_;
    bool read_ = false;
};

// True when the stored expression `regex` (TRegExpr syntax, default modifiers) finds a match anywhere
// in `text`. An invalid expression raises TRegExprError; the calling search's guard logs it.
bool check_regex(const QString& text, const QString& regex);

// A source row with CHECKINTERVAL 1 or more is a test row: it logs "kein Alarm, nur Update",
// refreshes its supervision entry through `checkevent_update` (with the row's ID, when set) and
// forwards nothing. True for a test row.
bool test_row_update(TPipelineContext& ctx, const QVariantMap& row,
                     const std::function<void(int id)>& checkevent_update);
