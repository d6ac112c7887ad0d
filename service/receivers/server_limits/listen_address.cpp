/*
 * Turns a listen setting into an address: a blank entry gives the caller's `empty`, a literal
 * address is used as parsed, and a name goes through the given resolver or the system's blocking
 * lookup, preferring IPv4. A name with no address falls back to loopback.
 */
#include "service/receivers/server_limits/listen_address.h"

#include "common/text/log_safe.h"

#include <QHostInfo>

QHostAddress listen_address(const QString& key, const QString& ip, const QHostAddress& empty,
                            const std::function<void(const QString&)>& log, bool* unresolved,
                            const THostResolver& resolve) {
    if (unresolved)
        *unresolved = false;
    const QString text = ip.trimmed();
    if (text.isEmpty())
        return empty;
    QHostAddress address;
    if (address.setAddress(text))
        return address;
    // An empty resolver function selects QHostInfo's lookup, which blocks until the name is
    // resolved or fails.
    const QList<QHostAddress> found = resolve ? resolve(text) : QHostInfo::fromName(text).addresses();
    for (const QHostAddress& a : found)
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a;
            break;
        }
    // No IPv4 among the results, as for an IPv6-only name: the first address found is taken.
    if (address.isNull() && !found.isEmpty())
        address = found.first();
    if (address.isNull()) {
        if (unresolved)
            *unresolved = true;
        log(QStringLiteral("!! %1 [%2] ist weder IP-Adresse noch auflösbarer Name: Server nur auf 127.0.0.1")
                .arg(key, log_safe(text)));
        return QHostAddress(QHostAddress::LocalHost);
    }
    log(QStringLiteral("%1 [%2]: %3").arg(key, log_safe(text), address.toString()));
    return address;
}
