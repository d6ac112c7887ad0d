/*
 * Small shared helpers: IO-Warrior pin naming, file size, local IPv4 addresses and a root check.
 */
#include "admin/ui/base/admin_helpers.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

#include <unistd.h>

QString iow_port_to_string(int portnumber) {
    // Eight pins per byte: 13 gives byte 1, bit 5, shown as "1.5".
    return QStringLiteral("%1.%2").arg(portnumber / 8).arg(portnumber % 8);
}

qint64 get_file_size(const QString& filename) {
    QFile file(filename);
    // An unopenable file reports -1.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

bool get_local_ip_addresses(QStringList& list) {
    list.clear();
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        // Interfaces that are down are skipped, and only IPv4 entries are kept.
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                list.append(address.toString());
        }
    }
    return true;
}

bool is_admin() {
    return geteuid() == 0;
}
