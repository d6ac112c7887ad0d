#include "service/intake/alarm_helpers.h"

#include "common/regex/regexpr.h"

bool check_regex(const QString& text, const QString& regex) {
    return TRegExpr(regex).exec(text);
}
