#pragma once
// A raw TCP client of a test: connects to a loopback port, writes bytes as they stand and reads
// the exact bytes of the answers, each wait with a generous deadline.

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

class RawClient {
public:
    // Tries until the deadline: a server logs its listen line before it listens, so the first
    // attempts may be refused. `source`: the loopback address to connect from (every 127.x.y.z
    // reaches 127.0.0.1); empty: the system's choice.
    bool connect(quint16 port, int timeoutMs = 20000, const QString& source = {}) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        for (;;) {
            if (!source.isEmpty())
                socket_.bind(QHostAddress(source), 0);
            socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (socket_.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
                return true;
            socket_.abort();
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
    }
    bool send(const QByteArray& bytes) {
        socket_.write(bytes);
        return socket_.waitForBytesWritten(test_deadline(10000));
    }
    // The next n bytes; fewer when they do not arrive in time.
    QByteArray read(qsizetype n, int timeoutMs = 10000) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        while (buffer_.size() < n && !deadline.hasExpired()) {
            if (socket_.bytesAvailable() == 0)
                socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
            buffer_ += socket_.readAll();
        }
        const QByteArray out = buffer_.left(n);
        buffer_.remove(0, out.size());
        return out;
    }
    // Waits until the server has closed the connection (reading and dropping what comes).
    bool wait_closed(int timeoutMs = 10000) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        while (socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
            socket_.waitForReadyRead(
                static_cast<int>(qMax<qint64>(1, qMin<qint64>(100, deadline.remainingTime()))));
            socket_.readAll();
        }
        return socket_.state() != QAbstractSocket::ConnectedState;
    }
    quint16 local_port() const { return socket_.localPort(); }
    void close() {
        socket_.disconnectFromHost();
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(test_deadline(10000));
    }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
};
