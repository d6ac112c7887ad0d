/*
 * Gives gtest readable output for radio telegrams and supplies the status rules that the CULT
 * tests pass to the parser. The printer tries each telegram alternative in turn and prints its
 * fields comma-separated inside a tagged brace pair. Anything that is not a ZVEI, FMS, ISSI or SDS
 * telegram prints as "none", which is how a result with no telegram shows up. The rules are a pair
 * of lambdas: an [fms] status filter and a TETRA-to-FMS status mapping.
 */
#pragma once
// Readable test output of the radio telegrams.

#include "service/core/telegrams/radio_telegram.h"

#include <ostream>

// Lets gtest's EXPECT_EQ on telegrams print both sides readably, converting each QString field
// with toStdString.
inline std::ostream& operator<<(std::ostream& os, const TRadioTelegram& t) {
    if (const auto* z = std::get_if<TZveiTelegram>(&t))
        return os << "ZVEI{" << z->zvei.toStdString() << ',' << z->sirene.toStdString() << ','
                  << z->channel.toStdString() << ',' << z->requestapp << '}';
    if (const auto* f = std::get_if<TFmsTelegram>(&t))
        return os << "FMS{" << f->kennung.toStdString() << ',' << f->status.toStdString() << ','
                  << f->text.toStdString() << ',' << f->richtung.toStdString() << '}';
    if (const auto* i = std::get_if<TFmsIssiTelegram>(&t))
        return os << "ISSI{" << i->issi.toStdString() << ',' << i->status.toStdString() << '}';
    if (const auto* s = std::get_if<TSdsTelegram>(&t))
        return os << "SDS{" << s->service.toStdString() << ',' << s->protocol.toStdString() << ','
                  << s->calling_identity.toStdString() << ',' << s->calling_identity_type.toStdString() << ','
                  << s->called_identity.toStdString() << ',' << s->called_identity_type.toStdString() << ','
                  << s->text.toStdString() << ',' << s->requestapp << '}';
    // Reached by a default-constructed telegram, which the test tables write as {} to mean
    // "nothing delivered".
    return os << "none";
}

// Status rules of the tests: [fms] lets 1 to 4 and 7 pass; the TETRA values 8003 and 8007 map to 1
// and 5, every other value to nothing.
inline TRadioStatusRules test_status_rules() {
    // The size check is needed because contains accepts substrings, so "12" would otherwise pass.
    // With it, "3" passes, while "5", "A" and "12" are filtered.
    return {[](const QString& s) { return s.size() == 1 && QStringLiteral("12347").contains(s); },
            [](const QString& v) {
                // An empty QString is the "no mapping" answer. The data event then logs
                // "ungültiger Status []" and delivers nothing, as for 8002.
                return v == u"8003" ? QStringLiteral("1") : v == u"8007" ? QStringLiteral("5") : QString();
            }};
}
