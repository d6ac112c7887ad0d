#include "service/receivers/telnet_client/telnet_client.h"

#include "service/receivers/tcp_keepalive.h"

#include <QTcpSocket>

TTelnetClient::TTelnetClient(QString host, quint16 port, QObject* parent)
    : QObject(parent), host_(std::move(host)), port_(port), socket_(new QTcpSocket(this)),
      scan_(kScanIntervalMs, [this] { check(); }) {
    connect_timer_.setSingleShot(true);
    connect_timer_.setInterval(kConnectTimeoutMs);
    connect(&connect_timer_, &QTimer::timeout, this, &TTelnetClient::on_connect_failed);
    connect(socket_, &QTcpSocket::connected, this, &TTelnetClient::on_connected);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        on_ready_read(); // what is still buffered goes first
        emit logLine(QStringLiteral("TelnetOnDisconnected"));
    });
    connect(socket_, &QTcpSocket::readyRead, this, &TTelnetClient::on_ready_read);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (connecting_)
            on_connect_failed();
    });
    connect(socket_, &QTcpSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { on_state_changed(state); });
}

TTelnetClient::~TTelnetClient() {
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

void TTelnetClient::check() {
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
    connecting_ = true;
    connect_timer_.start();
    socket_->connectToHost(host_, port_);
}

void TTelnetClient::on_connected() {
    enable_tcp_keepalive(*socket_); // a receiver that vanished is noticed within about a minute
    connect_timer_.stop();
    connecting_ = false;
    telnet_.reset();
    emit logLine(QStringLiteral("TelnetOnConnected"));
}

void TTelnetClient::on_connect_failed() {
    if (!connecting_)
        return;
    connecting_ = false;
    connect_timer_.stop();
    socket_->abort();
    emit connectFailed();
}

void TTelnetClient::on_state_changed(int state) {
    QString text;
    switch (static_cast<QAbstractSocket::SocketState>(state)) {
    case QAbstractSocket::HostLookupState:
        text = QStringLiteral("Resolving hostname %1.").arg(host_);
        break;
    case QAbstractSocket::ConnectingState:
        text = QStringLiteral("Connecting to %1.").arg(host_);
        break;
    case QAbstractSocket::ConnectedState:
        text = QStringLiteral("Connected.");
        break;
    case QAbstractSocket::ClosingState:
        text = QStringLiteral("Disconnecting.");
        break;
    case QAbstractSocket::UnconnectedState:
        text = QStringLiteral("Disconnected.");
        break;
    default:
        return;
    }
    emit logLine(QStringLiteral("TelnetOnStatus:[%1]").arg(text));
}

void TTelnetClient::on_ready_read() {
    const QByteArray received = socket_->readAll();
    if (received.isEmpty())
        return;
    const TTelnetOptionFilter::Result filtered = telnet_.feed(received);
    if (!filtered.reply.isEmpty())
        socket_->write(filtered.reply);
    if (!filtered.data.isEmpty())
        emit dataReceived(filtered.data);
}
