#pragma once
// How a WebSocket client notices a peer that vanished without closing (host switched off, cable
// pulled, a packet filter in between): Qt's WebSocket has no TCP keep-alive, so the client pings
// every `interval`; when nothing at all (a pong, a message) has come `deadline` after a ping, the
// link counts as lost and `lost` is called once; the owner drops the socket and reconnects. Used by
// the cloud link and the TetraControl client. Lives in the owner's thread, like the socket.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWebSocket;

class TWebSocketHeartbeat : public QObject {
public:
    TWebSocketHeartbeat(int interval_ms, int deadline_ms, std::function<void()> lost,
                        QObject* parent = nullptr);

    // The socket has connected: it is pinged from now on. A socket watched before is let go.
    void watch(QWebSocket& socket);
    // Stops pinging and waiting and lets the socket go (before it is dropped or when the link ends).
    void stop();

private:
    void ping();
    void heard();

    QPointer<QWebSocket> socket_;
    QTimer interval_;
    QTimer deadline_;
    std::function<void()> lost_;
};
