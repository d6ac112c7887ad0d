/*
 * Gives the key prefix fixed at build time and a shape check: a trimmed text of 16 characters
 * starting with the prefix passes.
 */
#include "common/alarmapi/api_key_prefix.h"

#include "common/text/delphi_text.h"

#ifndef BVWINS_API_KEY_PREFIX
#define BVWINS_API_KEY_PREFIX "key"
#endif

QString api_key_prefix() {
    return QStringLiteral(BVWINS_API_KEY_PREFIX);
}

bool api_key_syntax_ok(const QString& text) {
    const QString key = delphi_trim(text);
    return key.size() > 15 && key.startsWith(api_key_prefix(), Qt::CaseSensitive);
}
