/*
 * Masks API keys for log lines by the customer number, characters 5 to 10 of the trimmed key.
 */
#include "common/alarmapi/api_key_masking.h"
#include "common/text/delphi_text.h"

QString customer_number(const QString& key) {
    const QString trimmed = delphi_trim(key);
    if (trimmed.size() <= 4)
        return {};
    // Example: "key1234567890abc" gives "234567", masked as "****234567****".
    return trimmed.mid(4, 6);
}

QString mask_apikey(const QString& key) {
    if (key.isEmpty())
        return {};
    return QStringLiteral("****") + customer_number(key) + QStringLiteral("****");
}

QString redact_apikey(const QString& line, const QString& key) {
    QString result = line;
    const QString trimmed = delphi_trim(key);
    // A key of a few characters would mask ordinary words; real keys are long.
    if (trimmed.size() < 8)
        return result;
    const QString mask = mask_apikey(key);
    // The untrimmed form goes first so its blanks vanish with it; the trimmed pass then catches
    // the rest.
    if (key.size() > trimmed.size())
        result.replace(key, mask);
    result.replace(trimmed, mask);
    return result;
}
