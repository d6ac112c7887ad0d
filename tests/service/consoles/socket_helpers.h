#pragma once
// Client side of the console tests: connect, read a number of bytes, read one telnet reply.

#include "tests/support/deadline.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <memory>

namespace console_test {

// Deadline of one wait for a peer, stretched in sanitizer builds.
inline const int kWait = test_deadline(10000);

inline std::unique_ptr<QTcpSocket> connect_to(quint16 port,
                                              const QHostAddress& address = QHostAddress::LocalHost) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(address, port);
    if (!s->waitForConnected(kWait))
        return nullptr;
    return s;
}

// Reads until `bytes` have arrived in all (or the peer closes / the wait ends).
inline QByteArray read_bytes(QTcpSocket& s, qsizetype bytes) {
    QByteArray got = s.readAll();
    while (got.size() < bytes && (s.bytesAvailable() > 0 || s.waitForReadyRead(kWait)))
        got += s.readAll();
    return got;
}

// Reads until `count` lines ended by CR LF have arrived (or the peer closes / the wait ends);
// the lines without their ends.
inline QList<QByteArray> read_lines(QTcpSocket& s, qsizetype count) {
    QByteArray got = s.readAll();
    while (got.count("\r\n") < count && (s.bytesAvailable() > 0 || s.waitForReadyRead(kWait)))
        got += s.readAll();
    QList<QByteArray> lines = got.split('\n');
    lines.removeLast(); // what follows the last line end
    for (QByteArray& l : lines)
        l.chop(1);
    return lines;
}

// Reads until the text ends with an empty line (the end of a telnet reply).
inline QByteArray read_reply(QTcpSocket& s) {
    QByteArray got = s.readAll();
    while (!got.endsWith("\r\n\r\n") && (s.bytesAvailable() > 0 || s.waitForReadyRead(kWait)))
        got += s.readAll();
    return got;
}

} // namespace console_test
