#pragma once
// Raw clients of the HTTP tests on loopback: a connection from a loopback address of the test's
// choice (every 127.x.y.z reaches 127.0.0.1), and a WebSocket client that does its handshake and
// then answers nothing, not even a ping.

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<QTcpSocket> connect_from(const QString& source, quint16 port) {
    auto s = std::make_unique<QTcpSocket>();
    s->bind(QHostAddress(source), 0);
    s->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s->waitForConnected(test_deadline(5000))) << source.toStdString();
    return s;
}

// expect_upgrade false: a handshake the server may refuse (the socket is handed back as it is).
inline std::unique_ptr<QTcpSocket> silent_websocket(quint16 port,
                                                    const QString& source = QStringLiteral("127.0.0.1"),
                                                    bool expect_upgrade = true) {
    auto s = connect_from(source, port);
    s->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    if (!expect_upgrade)
        return s;
    QByteArray head;
    QDeadlineTimer deadline(test_deadline(10000));
    while (!head.contains("\r\n\r\n") && !deadline.hasExpired())
        if (s->waitForReadyRead(100))
            head += s->readAll();
    EXPECT_TRUE(head.startsWith("HTTP/1.1 101")) << head.constData();
    return s;
}
