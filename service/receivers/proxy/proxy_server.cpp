#include "service/receivers/proxy/proxy_server.h"

#include "common/text/log_safe.h"
#include "service/receivers/proxy/proxy_thread.h"

#include <QTcpSocket>
#include <QTime>
#include <algorithm>

namespace {

QByteArray line_bytes(const QString& text) {
    return text.toLatin1() + "\r\n";
}

// The client's address; an IPv4 client of a dual-stack server in its IPv4 form.
QString peer_text(const QTcpSocket& socket) {
    bool v4 = false;
    const quint32 ipv4 = socket.peerAddress().toIPv4Address(&v4);
    return v4 ? QHostAddress(ipv4).toString() : socket.peerAddress().toString();
}

} // namespace

TProxyServer::TProxyServer(QHostAddress address, quint16 port, int start_msec, int check_msec, LogFn log)
    : address_(std::move(address)), port_(port), check_msec_(check_msec), log_(std::move(log)) {
    tmr_start_.setSingleShot(true);
    tmr_start_.setInterval(start_msec);
    tmr_check_.setInterval(check_msec_);
    connect(&tmr_start_, &QTimer::timeout, this, &TProxyServer::start_listening);
    connect(&tmr_check_, &QTimer::timeout, this, &TProxyServer::keep_alive);
    connect(&server_, &QTcpServer::newConnection, this, &TProxyServer::accept);
}

QString TProxyServer::clock_text() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
}

void TProxyServer::begin() {
    tmr_start_.start();
}

// Once, with no second attempt: a port in use leaves the proxy closed.
void TProxyServer::start_listening() {
    if (!server_.listen(address_, port_)) {
        log_(QStringLiteral("!!! start [%1]").arg(server_.errorString()));
        return;
    }
    listening_port.store(server_.serverPort());
    tmr_check_.start();
}

void TProxyServer::end(int debuglevel) {
    if (debuglevel > 0)
        log_(QStringLiteral("DoTerminate start"));
    tmr_check_.stop();
    if (debuglevel > 0)
        log_(QStringLiteral("DoTerminate 1"));
    tmr_start_.stop();
    if (debuglevel > 0)
        log_(QStringLiteral("DoTerminate 2"));
    server_.close();
    listening_port.store(0);
    for (Connection& c : connections_) {
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
    }
    connections_.clear();
}

void TProxyServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // A small send buffer in the system keeps the cap on waiting output meaningful.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        Connection c{socket, peer_text(*socket), TProxyLineReader(TProxyThread::max_line), clock_text()};
        log_(QStringLiteral("TelnetServerConnect [%1]").arg(c.address));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            drop(socket, QStringLiteral("!!! TelnetServerExecute [%1][%2]")
                             .arg(QStringLiteral("Connection Closed Gracefully."),
                                  find(socket) ? find(socket)->address : QString()));
        });
        connections_.push_back(std::move(c));
        write(connections_.back(), line_bytes(QStringLiteral("BV-WinS Proxy")));
    }
}

TProxyServer::Connection* TProxyServer::find(QTcpSocket* socket) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
    return it == connections_.end() ? nullptr : &*it;
}

void TProxyServer::drop(QTcpSocket* socket, const QString& line) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
    if (it == connections_.end())
        return;
    log_(line);
    connections_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Each line the client sends is answered with the time its wait began; what it says is ignored.
void TProxyServer::read(QTcpSocket* socket) {
    Connection* c = find(socket);
    if (!c)
        return;
    const int lines = c->input.feed(socket->readAll());
    for (int i = 0; i < lines; ++i) {
        if (!write(*c, line_bytes(QStringLiteral("=> OK => ") + c->wait_began) + "\r\n"))
            return;
        c->wait_began = clock_text();
    }
    if (c->input.overlong())
        drop(socket,
             QStringLiteral("!!! TelnetServerExecute [%1][%2]")
                 .arg(QStringLiteral("Line too long (more than %1 bytes)").arg(TProxyThread::max_line),
                      c->address));
}

bool TProxyServer::write(Connection& c, const QByteArray& bytes) {
    if (c.socket->bytesToWrite() + bytes.size() > TProxyThread::max_unsent) {
        drop(c.socket, QStringLiteral("!!! WriteLn [%1]").arg(c.address));
        return false;
    }
    c.socket->write(bytes);
    return true;
}

void TProxyServer::send_line(const QString& value) {
    const QByteArray bytes = line_bytes(value);
    // A closed connection leaves the list while it is walked: walk a copy of the sockets.
    std::vector<QTcpSocket*> sockets;
    for (const Connection& c : connections_)
        sockets.push_back(c.socket);
    for (QTcpSocket* socket : sockets)
        if (Connection* c = find(socket))
            write(*c, bytes);
}

void TProxyServer::keep_alive() {
    send_line(QStringLiteral("=> ") + clock_text());
}
