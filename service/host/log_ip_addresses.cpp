/*
 * Walks every network interface, skips those that are down or loopback, and logs each IPv4 address
 * entry through the callback; IPv6 entries are skipped, and an interface with two IPv4 addresses
 * gives two lines.
 */
#include "service/host/log_ip_addresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

void log_ip_addresses(const std::function<void(const QString&)>& log) {
    // The addresses of the interfaces that are up, without the loopback.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress& a = entry.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                log(QStringLiteral("IP [%1]").arg(a.toString()));
        }
    }
}
