/*
 * Normalizes a peer's address so that an IPv4-mapped IPv6 peer counts and logs as plain a.b.c.d.
 */
#include "service/receivers/server_limits/per_address.h"

#include <QHostAddress>

QString client_address(const QHostAddress& address) {
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}
