#include "service/receivers/server_limits/client_shares.h"

void TClientShares::add(QObject* connection, const QString& address) {
    Client& c = clients_[connection];
    c.address = address;
    c.heard.start();
}

void TClientShares::heard(QObject* connection) {
    const auto it = clients_.find(connection);
    if (it != clients_.end())
        it->heard.start();
}

bool TClientShares::remove(QObject* connection) {
    return clients_.remove(connection);
}

qint64 TClientShares::idle_ms(QObject* connection) const {
    const auto it = clients_.constFind(connection);
    return it == clients_.cend() ? -1 : it->heard.elapsed();
}

QObject* TClientShares::to_replace(const QString& address) const {
    int held = 0;
    QObject* longest = nullptr;
    const QElapsedTimer* heard_first = nullptr;
    for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) {
        if (it->address != address)
            continue;
        ++held;
        // Compared by when they were last heard, not by elapsed times read one after the other.
        if (!heard_first || it->heard < *heard_first) {
            heard_first = &it->heard;
            longest = it.key();
        }
    }
    return held >= per_address_ ? longest : nullptr;
}

QString replaced_connection_line(const QString& server, const QString& address, int share, qint64 idle_ms) {
    return QStringLiteral("!! %1: [%2] hält schon %3 Verbindungen, die am längsten stille (%4 s ohne Daten) "
                          "geschlossen")
        .arg(server, address)
        .arg(share)
        .arg(double(idle_ms) / 1000.0, 0, 'f', 1);
}
