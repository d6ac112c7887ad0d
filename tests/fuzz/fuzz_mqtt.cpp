// Fuzz entry for the comparison of an MQTT payload with a stored value.
//
// Input layout: one byte value kind (`TYP`, taken modulo 4), one byte comparison (`COMPARETYP`,
// modulo 8), then the stored value and the payload as UTF-8, split at the first NUL byte (none:
// an empty stored value).

#include "service/intake/mqtt/mqtt_compare.h"
#include "tests/fuzz/fuzz_check.h"

#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

namespace {

using fuzz::check;

// Text that is not an optional sign followed by decimal digits must count as 0.
void integer(const QString& text) {
    const int n = mqtt_integer(text);
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+$"));
    if (!plain.match(text).hasMatch()) {
        check(n == 0, "a text that is no plain decimal number counts as 0");
        return;
    }
    // A nonzero result must print as the text with its sign and leading zeros dropped, e.g. "+007"
    // gives 7 and "-0012" gives -12; a result of 0 is not compared.
    if (n != 0) {
        QString digits = text;
        const bool negative = digits.startsWith(u'-');
        if (digits.startsWith(u'+') || negative)
            digits.remove(0, 1);
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        check(QString::number(n) == (negative ? QStringLiteral("-") : QString()) + digits,
              "a number reads as its digits");
    }
}

void comparisons(int typ, const QString& value, const QString& payload) {
    bool m[7] = {};
    // All eight operator codes are tried; only 1 to 6 are kept in m, and 0 and 7 must never match.
    for (int op = 0; op <= 7; ++op) {
        const bool matches = mqtt_matches(typ, op, value, payload);
        if (op < 1 || op > 6)
            check(!matches, "an unknown comparison never matches");
        else
            m[op] = matches;
    }
    // Of the four kinds, only string and integer may match; any other must reject all six
    // operators.
    if (typ != mqttString && typ != mqttInteger) {
        for (int op = 1; op <= 6; ++op)
            check(!m[op], "an unknown kind never matches");
        return;
    }
    check(m[mqttEqual] != m[mqttNotEqual], "equal or not equal");
    if (typ == mqttString) {
        check(m[mqttEqual] == (value == payload), "strings compare exactly");
        for (int op = mqttGreater; op <= mqttLessEqual; ++op)
            check(!m[op], "strings know only = and !=");
        return;
    }
    // The integer answers must form one ordering: exactly one of <, = and > holds, and each
    // non-strict comparison is the negation of the opposite strict one.
    check(m[mqttGreater] == !m[mqttLessEqual], "> is not <=");
    check(m[mqttLess] == !m[mqttGreaterEqual], "< is not >=");
    check(int(m[mqttEqual]) + int(m[mqttGreater]) + int(m[mqttLess]) == 1, "one of <, =, >");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const int typ = data[0] % 4;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const qsizetype nul = rest.indexOf('\0');
    // With no NUL the value is empty and all the rest is the payload; "5\0 7" gives value "5" and
    // payload " 7".
    const QString value = nul < 0 ? QString() : QString::fromUtf8(rest.left(nul));
    const QString payload = QString::fromUtf8(nul < 0 ? rest : rest.mid(nul + 1));
    integer(value);
    integer(payload);
    comparisons(typ, value, payload);
    (void)mqtt_operand_name(data[1] % 8);
    return 0;
}
