#pragma once
// The format of an FMS32 line: its first field names the kind ("FMSTlg", "ZVEI", "POC"), Feld1 …
// Feld15 are the fields after it.
//   FMSTlg: Feld1 vehicle code, Feld6 status in decimal, Feld8 direction, Feld13 text.
//   ZVEI:   Feld1 code, Feld2 and Feld3 the channel parts.
//   POC:    Feld1 RIC, Feld2 function counted from 1, Feld3 text.

#include "service/receivers/decoders/decoder_format.h"
#include "service/receivers/decoders/telnet_types.h"

#include <QDateTime>

// The kind of a line whose first field is `first`: the kind word it is a non-empty part of (later
// words win: FMSTlg, POC, ZVEI), otherwise `before`, the kind of the line before.
TFMS32Kommando fms32_kommando(const QString& first, TFMS32Kommando before);

// One line's kind and fields (Feld1 first; missing ones empty); `now` is the time of a POCSAG
// telegram. Every line logs its fields and those of its kind. A status from a vehicle is handed on
// as it stands, a status to a vehicle as one upper-case hexadecimal digit ("10" gives "A"; one that
// is no number fails with "!!! Error fms32_dataevent: [...]"); any other direction is no telegram.
TDecoderResult fms32_telegram(TFMS32Kommando Kommando, const QStringList& Feld, const QDateTime& now);
