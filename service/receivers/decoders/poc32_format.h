#pragma once
// The format of a POC32 line: Feld1 the decoder's date and time "dd.mm.yyyy hh:nn:ss", Feld4 the
// RIC, Feld6 the sub-address (its first character counts), Feld7 the text.

#include "service/receivers/decoders/decoder_format.h"

#include <QDateTime>

// One line's fields (Feld1 first; missing ones empty) as of `now`. With `debug_level` above 1 the
// fields are logged first. A telegram whose time is not of the shape above, or differs from `now`
// by more than `ttl` seconds, is dropped with one "!! poc32: " line; a line without a RIC (the
// password prompt, an empty line) silently. A time of the right shape that is no date fails with
// "!!! Error poc32_dataevent: [...]".
TDecoderResult poc32_telegram(const QStringList& Feld, const QDateTime& now, int ttl, int debug_level);

// Whether a line is the program's password prompt: it holds "Password:" (the line with each TAB read
// as "-", which changes nothing for this word).
bool poc32_prompt(const QString& line);
