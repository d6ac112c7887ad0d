/*
 * Parses the trimmed text, falling back when it is empty, and flags only non-empty text that is no
 * address.
 */
#include "service/host/listen_address.h"

QHostAddress listen_address(const QString& ip, const QHostAddress& fallback, bool& malformed) {
    const QString text = ip.trimmed();
    malformed = false;
    if (text.isEmpty())
        return fallback;
    QHostAddress address;
    if (address.setAddress(text))
        return address;
    malformed = true;
    return fallback;
}
