/*
 * Accepts an optional leading plus and 1 to 20 ASCII digits after QString::trimmed; the plus
 * alone, "+", fails.
 */
#include "common/text/sms_number.h"

bool sms_number_valid(const QString& number) {
    const QString n = number.trimmed();
    const qsizetype start = n.startsWith(u'+') ? 1 : 0;
    const qsizetype digits = n.size() - start;
    if (digits < 1 || digits > 20)
        return false;
    for (qsizetype i = start; i < n.size(); ++i)
        if (n[i] < u'0' || n[i] > u'9')
            return false;
    return true;
}
