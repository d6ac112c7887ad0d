/*
 * Pings the watched socket on every interval tick and arms the single-shot deadline at the first
 * unanswered ping. A pong or any message stops the deadline. If the deadline runs out, the
 * heartbeat stops itself before calling lost, so no further ping goes to the socket the owner is
 * about to drop.
 */
#include "service/receivers/websocket_heartbeat.h"

#include <QWebSocket>
#include <utility>

TWebSocketHeartbeat::TWebSocketHeartbeat(int interval_ms, int deadline_ms, std::function<void()> lost,
                                         QObject* parent)
    : QObject(parent), lost_(std::move(lost)) {
    interval_.setInterval(interval_ms);
    deadline_.setSingleShot(true);
    deadline_.setInterval(deadline_ms);
    connect(&interval_, &QTimer::timeout, this, &TWebSocketHeartbeat::ping);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        stop();
        if (lost_)
            lost_();
    });
}

void TWebSocketHeartbeat::watch(QWebSocket& socket) {
    // Let go of any earlier socket first, so its signals no longer reach heard.
    stop();
    socket_ = &socket;
    // Anything from the peer shows that it is alive.
    connect(&socket, &QWebSocket::pong, this, &TWebSocketHeartbeat::heard);
    connect(&socket, &QWebSocket::textMessageReceived, this, &TWebSocketHeartbeat::heard);
    connect(&socket, &QWebSocket::binaryMessageReceived, this, &TWebSocketHeartbeat::heard);
    interval_.start();
}

void TWebSocketHeartbeat::stop() {
    interval_.stop();
    deadline_.stop();
    if (socket_)
        socket_->disconnect(this);
    socket_ = nullptr;
}

void TWebSocketHeartbeat::heard() {
    deadline_.stop();
}

void TWebSocketHeartbeat::ping() {
    if (!socket_)
        return;
    socket_->ping();
    // The deadline runs from the first unanswered ping.
    if (!deadline_.isActive())
        deadline_.start();
}
