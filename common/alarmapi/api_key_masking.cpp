#include "common/alarmapi/api_key_masking.h"

namespace {

// Leading and trailing characters of code 32 or below removed.
QString trim_controls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString customer_number(const QString& key) {
    const QString trimmed = trim_controls(key);
    if (trimmed.size() <= 4)
        return {};
    return trimmed.mid(4, 6);
}

QString mask_apikey(const QString& key) {
    if (key.isEmpty())
        return {};
    return QStringLiteral("****") + customer_number(key) + QStringLiteral("****");
}

QString redact_apikey(const QString& line, const QString& key) {
    QString result = line;
    const QString trimmed = trim_controls(key);
    // A key of a few characters would mask ordinary words; real keys are long.
    if (trimmed.size() < 8)
        return result;
    const QString mask = mask_apikey(key);
    if (key.size() > trimmed.size())
        result.replace(key, mask);
    result.replace(trimmed, mask);
    return result;
}
