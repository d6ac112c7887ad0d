#pragma once
// The format of a monitord line (":"-separated): Feld1 the kind ("300" ZVEI, "310" FMS, "320"
// POCSAG), Feld2 a Unix time, Feld3 the channel, then per kind:
//   300: Feld4 five-tone code, Feld5 siren field.
//   310: Feld4 vehicle code, Feld5 status as one hexadecimal digit, Feld7 direction, Feld9 text in
//        hexadecimal.
//   320: Feld4 RIC, Feld5 sub-address, Feld6 text in hexadecimal.

#include "service/receivers/decoders/decoder_format.h"

#include <QDateTime>
#include <functional>

// One line's fields (Feld1 first; missing ones empty). Every line logs its fields; a Feld2 that is
// not empty and no number fails with "!!! Error monitord_dataevent: [...]"; other kinds, and
// directions other than "0" and "1", are no telegram. The decoder's "unklare Ausloesung" is
// removed from a POCSAG text.
TDecoderResult monitord_telegram(const QStringList& Feld);
