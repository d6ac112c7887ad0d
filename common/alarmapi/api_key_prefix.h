#pragma once
// The three lower-case letters with which every API key of the alarm-API operator begins, set when
// the program is built (CMake cache variable BVWINS_API_KEY_PREFIX, default "key").

#include <QString>

QString api_key_prefix();

// Whether text may be an API key at all: the trimmed text begins with the prefix (case-sensitive)
// and is longer than 15 characters. A key failing this check is never sent.
bool api_key_syntax_ok(const QString& text);
