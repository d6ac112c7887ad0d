/*
 * Compares MQTT payloads with the stored row values, parsing integers strictly so that any
 * malformed text counts as 0.
 */
#include "service/intake/mqtt/mqtt_compare.h"

#include <iterator>

int mqtt_integer(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // A lone "+" or "-" and the empty text all end here with 0.
    if (i == text.size())
        return 0;
    // Any non-digit after the sign, such as in "12a" or " 5", gives 0.
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Digits that overflow 32 bits pass the scan but fail toInt, so "99999999999" gives 0.
    return ok ? value : 0;
}

QString mqtt_operand_name(int comparetyp) {
    static const char* const names[] = {"=", "!=", ">", ">=", "<", "<="};
    static_assert(std::size(names) == kMqttOperandCount);
    // Ids outside 1 to 6 are rejected here: 0 gives a negative offset and 7 gives offset 6.
    if (comparetyp < mqttEqual || comparetyp - mqttEqual >= kMqttOperandCount)
        return {};
    return QLatin1String(names[comparetyp - mqttEqual]);
}

bool mqtt_matches(int typ, int comparetyp, const QString& comparevalue, const QString& payload) {
    if (typ == mqttString) {
        if (comparetyp == mqttEqual)
            return payload == comparevalue;
        if (comparetyp == mqttNotEqual)
            return payload != comparevalue;
        return false;
    }
    if (typ != mqttInteger)
        return false;
    // Text that does not parse becomes 0, so with mqttEqual the payload "abc" matches the stored
    // "0".
    const int p = mqtt_integer(payload);
    const int c = mqtt_integer(comparevalue);
    switch (comparetyp) {
    case mqttEqual:
        return p == c;
    case mqttNotEqual:
        return p != c;
    case mqttGreater:
        return p > c;
    case mqttGreaterEqual:
        return p >= c;
    case mqttLess:
        return p < c;
    case mqttLessEqual:
        return p <= c;
    default:
        return false;
    }
}
