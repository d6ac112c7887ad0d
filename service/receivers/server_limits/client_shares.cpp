/*
 * Decides whether a new connection may join a server that has both a total cap and a per-address
 * share. admit() only decides; an admitted connection counts only after add(), and heard() moves
 * its last-data time forward. When a limit is reached, the address's own connection that has been
 * silent longest is replaced if it has been silent for at least live_ms; otherwise the connection
 * is refused. Refusals and replacements are counted by three TRefusedConnections children, which
 * write their lines through log on flush().
 */
#include "service/receivers/server_limits/client_shares.h"

#include "service/receivers/server_limits/refused_connections.h"

#include <chrono>
#include <utility>

// The steady clock does not jump when the wall clock is set, so idle times stay true.
TClientClock steady_client_clock() {
    return [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
}

TClientShares::TClientShares(Limits limits, std::function<void(const QString&)> log, TClientClock clock,
                             QObject* parent)
    : QObject(parent), limits_(std::move(limits)), clock_(clock ? std::move(clock) : steady_client_clock()) {
    // Each counter's line is formatted only when it reports; with no log function its count is
    // dropped silently.
    const auto counter = [this, log](std::function<QString(int)> line) {
        return new TRefusedConnections(
            [log, line = std::move(line)](int count) {
                if (log)
                    log(line(count));
            },
            this);
    };
    refused_ =
        counter([this](int count) { return refused_connections_line(limits_.server, count, limits_.cap); });
    refused_per_address_ = counter([this](int count) {
        return refused_connections_line(limits_.server, count, limits_.per_address, true);
    });
    replaced_ = counter([this](int count) {
        // The line names only the latest replacement: last_replaced_ and last_idle_ms_ are read
        // when the counter reports.
        return replaced_connections_line(limits_.server, count, last_replaced_, last_idle_ms_);
    });
}

TClientShares::Admission TClientShares::admit(const QString& address) {
    const qint64 now = clock_();
    int held = 0;
    QObject* longest = nullptr;
    qint64 heard_first = 0;
    // The scan counts this address's connections and finds the one heard from least recently; on a
    // tie the first one met in the hash is kept.
    for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) {
        if (it->address != address)
            continue;
        ++held;
        if (!longest || it->heard < heard_first) {
            heard_first = it->heard;
            longest = it.key();
        }
    }
    // For example, with per_address 2 and two connections held, the share is full even when the
    // server has room.
    const bool share_full = held >= limits_.per_address;
    const bool server_full = size() >= limits_.cap;
    if (!share_full && !server_full)
        return {true, nullptr};
    // Only the same address's own connection can be replaced; when the server is full but the
    // address holds none, longest is null and the connection is refused.
    if (longest && now - heard_first >= live_ms) {
        last_replaced_ = address;
        // With now 50000 and heard 20000 the idle time is 30000 ms, which the line shows as "30.0
        // s".
        last_idle_ms_ = now - heard_first;
        // The entry is removed here, and the caller is handed the object to close.
        clients_.remove(longest);
        replaced_->note();
        return {true, longest};
    }
    (share_full ? refused_per_address_ : refused_)->note();
    return {false, nullptr};
}

void TClientShares::add(QObject* connection, const QString& address) {
    // A new connection counts as just heard, so it cannot be replaced until live_ms has passed.
    clients_.insert(connection, Client{address, clock_()});
}

void TClientShares::heard(QObject* connection) {
    const auto it = clients_.find(connection);
    if (it != clients_.end())
        it->heard = clock_();
}

bool TClientShares::remove(QObject* connection) {
    // True only when the connection was held.
    return clients_.remove(connection);
}

void TClientShares::flush() {
    for (TRefusedConnections* counter : {refused_, refused_per_address_, replaced_})
        counter->flush();
}

qint64 TClientShares::idle_ms(QObject* connection) const {
    const auto it = clients_.constFind(connection);
    // An unknown connection gives -1, which a real idle time never is.
    return it == clients_.cend() ? -1 : clock_() - it->heard;
}

QString replaced_connections_line(const QString& server, int count, const QString& address, qint64 idle_ms) {
    return QStringLiteral("!! %1: am längsten stille Verbindungen für neue derselben Adresse geschlossen: %2 "
                          "(zuletzt [%3], %4 s ohne Daten)")
        .arg(server)
        .arg(count)
        .arg(address)
        .arg(double(idle_ms) / 1000.0, 0, 'f', 1);
}
