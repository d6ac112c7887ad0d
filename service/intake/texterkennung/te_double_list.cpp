/*
 * Keeps recent text-recognition requests in insertion order and reports whether a new request
 * repeats the key and group of one made within thirty seconds; delete_old trims the same window.
 * The message argument is only logged, so a different text still counts as a double.
 */
#include "service/intake/texterkennung/te_double_list.h"

#include "common/alarmapi/api_key_masking.h"

bool TTexterkennungDoubleList::is_double(const QString& apikey, const QString& gruppenkuerzel,
                                         const QString& nachricht, const QDateTime& now, int debuglevel,
                                         const Log& log) const {
    log(QStringLiteral("=> alarm_texterkennung_is_double [%1][%2][%3]")
            .arg(customer_number(apikey), gruppenkuerzel, nachricht));
    if (records_.empty())
        return false;
    if (debuglevel > 0)
        log(QStringLiteral("=> check alarm_texterkennung_is_double Count:[%1]").arg(records_.size()));
    for (qsizetype i = size() - 1; i >= 0; --i) {
        const TTE_Record& r = records_[static_cast<std::size_t>(i)];
        if (debuglevel > 0) {
            log(QStringLiteral("=> check alarm_texterkennung_is_double i:[%1]").arg(i));
            log(QStringLiteral("=> check alarm_texterkennung_is_double assigned"));
            log(QStringLiteral("=> check alarm_texterkennung_is_double [%1][%2][%3]")
                    .arg(i)
                    .arg(customer_number(r.Fapikey), r.Fgruppenkuerzel));
        }
        // secsTo counts whole seconds, so an entry 30.9 s old still matches here, and an entry
        // dated after now always matches.
        if (r.Fdate.secsTo(now) <= kMaxAgeSeconds && r.Fapikey == apikey &&
            r.Fgruppenkuerzel == gruppenkuerzel)
            return true;
    }
    return false;
}

void TTexterkennungDoubleList::delete_old(const QDateTime& now, int debuglevel, const Log& log) {
    if (debuglevel > 0)
        log(QStringLiteral("Delete_Old_TE_Double Anzahl:[%1]").arg(records_.size()));
    for (qsizetype i = size() - 1; i >= 0; --i) {
        // Age is checked in milliseconds, so an entry 30.5 s old is removed although is_double
        // would still match it; walking from the back keeps the remaining indices valid while
        // erasing.
        if (records_[static_cast<std::size_t>(i)].Fdate.msecsTo(now) <= kMaxAgeSeconds * 1000)
            continue;
        if (debuglevel > 0)
            log(QStringLiteral("Delete_Old_TE_Double delete item [%1]").arg(i));
        records_.erase(records_.begin() + i);
    }
}
