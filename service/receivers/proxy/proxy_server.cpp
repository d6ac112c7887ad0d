#include "service/receivers/proxy/proxy_server.h"

#include "common/text/log_safe.h"
#include "service/receivers/proxy/proxy_thread.h"
#include "service/receivers/server_limits/accept_recovery.h"
#include "service/receivers/server_limits/per_address.h"
#include "service/receivers/tcp_keepalive.h"

#include <QTcpSocket>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray line_bytes(const QString& text) {
    return text.toLatin1() + "\r\n";
}

// Qt reports a reset by the peer as the peer closing the connection, and closes its handle before it
// says so. A second handle of the same socket outlives Qt's: after a reset the connection is
// closed, after an orderly close by the peer it waits for this side to close.
bool reset_by_peer(int probe) {
    if (probe < 0)
        return false;
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (::getsockopt(probe, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state == TCP_CLOSE;
}

QString reset_text() {
    return QString::fromLocal8Bit(std::strerror(ECONNRESET));
}

} // namespace

TProxyServer::TProxyServer(QHostAddress address, quint16 port, int start_msec, int check_msec, LogFn log,
                           TClientClock clock)
    : address_(std::move(address)), port_(port), check_msec_(check_msec), log_(std::move(log)) {
    tmr_start_.setSingleShot(true);
    tmr_start_.setInterval(start_msec);
    tmr_check_.setInterval(check_msec_);
    connect(&tmr_start_, &QTimer::timeout, this, &TProxyServer::start_listening);
    connect(&tmr_check_, &QTimer::timeout, this, &TProxyServer::keep_alive);
    connect(&server_, &QTcpServer::newConnection, this, &TProxyServer::accept);
    // Once per burst of failed accepts; accepting resumes a second later.
    recovery_ = new TAcceptRecovery(
        server_, [this](const QString&) { log_(QStringLiteral("TelnetServerListenException")); }, this);
    shares_ = new TClientShares({server_name(), TProxyThread::max_connections, TProxyThread::max_per_address},
                                log_, std::move(clock), this);
}

QString TProxyServer::server_name() {
    return QStringLiteral("Proxy-Server");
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
    shares_->flush();
    listening_port.store(0);
    for (Connection& c : connections_) {
        shares_->remove(c.socket);
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
        close_probe(c);
    }
    connections_.clear();
}

void TProxyServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        recovery_->accepted();
        const QString address = client_address(socket->peerAddress());
        const TClientShares::Admission admission = shares_->admit(address);
        if (!admission.admitted) {
            // Closed before anything is sent; the connection never holds a handle for long.
            socket->abort();
            delete socket;
            continue;
        }
        // A stale connection of the same address gives way to the new one (counted, not logged
        // one by one).
        if (admission.replaces)
            drop(static_cast<QTcpSocket*>(admission.replaces), QString());
        // A small send buffer in the system keeps the cap on waiting output meaningful.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        // As the decoder clients do; the kernel probes only while the connection is quiet.
        enable_tcp_keepalive(*socket);
        Connection c{socket, address, TProxyLineReader(TProxyThread::max_line), clock_text(),
                     int(::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0))};
        log_(QStringLiteral("TelnetServerConnect [%1]").arg(c.address));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // errorOccurred comes first; disconnected alone (a close of this side) ends it gracefully.
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError error) { ended(socket, error); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { ended(socket, QAbstractSocket::RemoteHostClosedError); });
        connections_.push_back(std::move(c));
        shares_->add(socket, address);
        write(connections_.back(), line_bytes(QStringLiteral("BV-WinS Proxy")));
    }
}

TProxyServer::Connection* TProxyServer::find(QTcpSocket* socket) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
    return it == connections_.end() ? nullptr : &*it;
}

void TProxyServer::ended(QTcpSocket* socket, QAbstractSocket::SocketError error) {
    Connection* c = find(socket);
    if (!c)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError && !reset_by_peer(c->probe)) {
        drop(socket, QStringLiteral("!!! TelnetServerExecute [%1][%2]")
                         .arg(QStringLiteral("Connection Closed Gracefully."), c->address));
        return;
    }
    const QString message =
        error == QAbstractSocket::RemoteHostClosedError ? reset_text() : socket->errorString();
    drop(socket, QStringLiteral("TelnetServerException [%1][%2]").arg(log_safe(message), c->address));
}

void TProxyServer::close_probe(Connection& c) {
    if (c.probe >= 0)
        ::close(c.probe);
    c.probe = -1;
}

void TProxyServer::drop(QTcpSocket* socket, const QString& line) {
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
    if (it == connections_.end())
        return;
    if (!line.isEmpty())
        log_(line);
    close_probe(*it);
    connections_.erase(it);
    shares_->remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// Each line the client sends is answered with the time its wait began; what it says is ignored.
void TProxyServer::read(QTcpSocket* socket) {
    Connection* c = find(socket);
    if (!c)
        return;
    shares_->heard(socket);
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

// A client only reads: it counts as heard from while it takes what it is sent. Before each
// keep-alive line, a connection whose earlier output has all left and been acknowledged by the
// peer's system is heard from now; a peer that vanished leaves its output unacknowledged.
void TProxyServer::keep_alive() {
    for (const Connection& c : connections_)
        if (output_taken(c))
            shares_->heard(c.socket);
    send_line(QStringLiteral("=> ") + clock_text());
}

bool TProxyServer::output_taken(const Connection& c) {
    if (c.socket->bytesToWrite() > 0 || c.probe < 0)
        return false;
    int unacknowledged = 0;
    return ::ioctl(c.probe, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}
