/*
 * Drives one client connection from a periodic check. Each check reports a live connection, leaves
 * an attempt in progress alone, or starts a connect guarded by a single-shot time-out. The
 * socket's signals bring success, failure and close, and clear connecting_ so the next check may
 * try again. Received bytes pass through the telnet filter: its refusals are written back and its
 * data is emitted.
 */
#include "service/receivers/telnet_client/telnet_client.h"

#include "service/receivers/tcp_keepalive.h"

#include <QTcpSocket>
#include <exception>

TTelnetClient::TTelnetClient(QString host, quint16 port, QObject* parent, StateText state_text)
    : QObject(parent), host_(std::move(host)), port_(port), state_text_(state_text),
      socket_(new QTcpSocket(this)), scan_(kScanIntervalMs, [this] { check(); }) {
    connect_timer_.setSingleShot(true);
    connect_timer_.setInterval(kConnectTimeoutMs);
    connect(&connect_timer_, &QTimer::timeout, this, &TTelnetClient::on_connect_failed);
    connect(socket_, &QTcpSocket::connected, this, &TTelnetClient::on_connected);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        on_ready_read(); // what is still buffered goes first
        emit closed();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &TTelnetClient::on_ready_read);
    // An error outside a connect attempt, such as a reset, is left to `disconnected` and the next
    // check.
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (connecting_)
            on_connect_failed();
    });
    connect(socket_, &QTcpSocket::stateChanged, this, &TTelnetClient::on_state_changed);
}

TTelnetClient::~TTelnetClient() {
    // Cut loose before abort(), so that abort's state signals cannot reach the slots of an object
    // being destroyed.
    QObject::disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
}

void TTelnetClient::start() {
    scan_.start();
}

void TTelnetClient::stop(int debuglevel, const TConnectionCheck::LogFn& log) {
    scan_.finish(debuglevel, log, [this] { close(); });
}

void TTelnetClient::close() {
    connect_timer_.stop();
    connecting_ = false;
    // A graceful disconnect comes first. If it cannot finish at once, for example because output
    // is still pending, abort() forces the socket to the unconnected state.
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->abort();
    } else {
        socket_->abort();
    }
}

bool TTelnetClient::connected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool TTelnetClient::send(const QByteArray& data) {
    if (!connected())
        return false;
    // Escaped so that a data byte 255 is not read by the peer as the start of a command.
    const QByteArray wire = TTelnetOptionFilter::escape(data);
    // A short write, or -1, counts as not sent.
    return socket_->write(wire) == wire.size();
}

void TTelnetClient::check() {
    // The checks go on whatever happens here: one failure never ends the supervision.
    try {
        // An attempt in progress is left to its time-out or its signals, so two attempts never
        // overlap.
        if (connecting_)
            return;
        if (connected()) {
            emit checkedConnected();
            return;
        }
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->abort(); // a connection half closed by the peer
        emit logLine(QStringLiteral("not connected, try connect..."));
        emit connecting();
        // The flag and the timer are set before connectToHost, so that whichever signal ends the
        // attempt finds them set.
        connecting_ = true;
        connect_timer_.start();
        socket_->connectToHost(host_, port_);
    } catch (const std::exception& e) {
        emit logLine(QStringLiteral("Exception (STOP):") + QString::fromLocal8Bit(e.what()));
    }
}

void TTelnetClient::on_connected() {
    enable_tcp_keepalive(*socket_); // a peer that vanished is noticed within about a minute
    connect_timer_.stop();
    connecting_ = false;
    // Each new connection starts the telnet parser in data state, dropping any half-read command
    // of the last one.
    telnet_.reset();
    emit opened();
}

void TTelnetClient::on_connect_failed() {
    // The timer and errorOccurred can both fire for one attempt; the flag lets only the first one
    // count.
    if (!connecting_)
        return;
    connecting_ = false;
    connect_timer_.stop();
    socket_->abort();
    emit connectFailed();
}

QString TTelnetClient::receiver_state_text(QAbstractSocket::SocketState state, const QString& host,
                                           quint16 /*port*/) {
    switch (state) {
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("[Resolving hostname %1.]").arg(host);
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("[Connecting to %1.]").arg(host);
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("[Connected.]");
    case QAbstractSocket::ClosingState:
        return QStringLiteral("[Disconnecting.]");
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("[Disconnected.]");
    default:
        return QString();
    }
}

void TTelnetClient::on_state_changed(QAbstractSocket::SocketState state) {
    const QString text = state_text_(state, host_, port_);
    if (!text.isEmpty())
        emit logLine(QStringLiteral("TelnetOnStatus:") + text);
}

void TTelnetClient::on_ready_read() {
    const QByteArray received = socket_->readAll();
    if (received.isEmpty())
        return;
    const TTelnetOptionFilter::Result filtered = telnet_.feed(received);
    // Refusals are written back on the same socket before the data of this read is emitted.
    if (!filtered.reply.isEmpty())
        socket_->write(filtered.reply);
    if (!filtered.data.isEmpty())
        emit dataReceived(filtered.data);
}
