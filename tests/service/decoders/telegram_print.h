/*
 * Gives GoogleTest a readable form for the decoder telegrams: each kind prints its tag and its
 * fields in braces, separated by '|', with times in ISO form and the request flag as a number.
 */
#pragma once
// Readable GoogleTest output for the decoder telegrams.

#include "service/receivers/decoders/decoder_format.h"
#include "tests/support/qt_print.h"

#include <ostream>

inline void PrintTo(const TPocsagTelegram& t, std::ostream* os) {
    *os << "POCSAG{" << t.ric.toStdString() << '|' << t.sub.toStdString() << '|' << t.text.toStdString()
        << '|' << t.uhrzeit.toString(Qt::ISODate).toStdString() << '|' << int(t.requestapp) << '}';
}

inline void PrintTo(const TZveiTelegram& t, std::ostream* os) {
    *os << "ZVEI{" << t.zvei.toStdString() << '|' << t.sirene.toStdString() << '|' << t.channel.toStdString()
        << '|' << int(t.requestapp) << '}';
}

inline void PrintTo(const TFmsTelegram& t, std::ostream* os) {
    *os << "FMS{" << t.kennung.toStdString() << '|' << t.status.toStdString() << '|' << t.text.toStdString()
        << '|' << t.richtung.toStdString() << '}';
}

// Dispatches on whichever kind the variant holds; a variant holding none of the three kinds prints
// "no telegram".
inline void PrintTo(const TDecoderTelegram& t, std::ostream* os) {
    if (const auto* p = std::get_if<TPocsagTelegram>(&t))
        PrintTo(*p, os);
    else if (const auto* z = std::get_if<TZveiTelegram>(&t))
        PrintTo(*z, os);
    else if (const auto* f = std::get_if<TFmsTelegram>(&t))
        PrintTo(*f, os);
    else
        *os << "no telegram";
}
