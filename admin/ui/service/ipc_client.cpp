/*
 * Keeps a TCP connection to a service on the local host and sends it JSON requests, one per line.
 * start makes the first attempt and starts tmr_IPC, which retries every kReconnectMs while there
 * is no connection; connect_timeout_ aborts an attempt still pending after kConnectTimeoutMs. On
 * connecting a get_status request goes out, and send_sms writes a send_sms action. Every request
 * is an object whose "actions" array holds one action, written compact and ended by CRLF; replies
 * are read and dropped.
 */
#include "admin/ui/service/ipc_client.h"

#include "common/adminlog/writelogdir.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kConnectTimeoutMs = 100;
constexpr int kReconnectMs = 2000;

// For get_status the line reads {"actions":[{"action":"get_status"}]}.
QByteArray request_line(const QJsonObject& action) {
    return QJsonDocument(QJsonObject{{QStringLiteral("actions"), QJsonArray{action}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

TIpcClient::TIpcClient(quint16 port, bool aktiv, int debug_level, QObject* parent)
    : QObject(parent), port_(port), aktiv_(aktiv), debug_level_(debug_level) {
    socket_ = new QTcpSocket(this);
    tmr_IPC = new QTimer(this);
    tmr_IPC->setObjectName(QStringLiteral("tmr_IPC"));
    tmr_IPC->setInterval(kReconnectMs);
    connect_timeout_ = new QTimer(this);
    connect_timeout_->setSingleShot(true);
    connect_timeout_->setInterval(kConnectTimeoutMs);

    connect(tmr_IPC, &QTimer::timeout, this, &TIpcClient::tmr_IPCTimer);
    // Only a pending attempt is aborted; abort returns the socket to UnconnectedState, so the next
    // timer tick can try again.
    connect(connect_timeout_, &QTimer::timeout, this, [this] {
        if (socket_->state() == QAbstractSocket::ConnectingState ||
            socket_->state() == QAbstractSocket::HostLookupState) {
            if (debug_level_ > 10)
                writelogdir(
                    QStringLiteral("IPC Fehler:[%1]").arg(QStringLiteral("Verbindungsaufbau abgebrochen")));
            socket_->abort();
        }
    });
    connect(socket_, &QTcpSocket::connected, this, &TIpcClient::IPCClientConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &TIpcClient::IPCClientDisconnected);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // A failed attempt has ended already, so its timeout is stopped.
        connect_timeout_->stop();
        if (debug_level_ > 10)
            writelogdir(QStringLiteral("IPC Fehler:[%1]").arg(socket_->errorString()));
    });
    // The service's acknowledgements are never read: drop them.
    connect(socket_, &QTcpSocket::readyRead, this, [this] { socket_->readAll(); });
}

TIpcClient::~TIpcClient() {
    // The signals are detached first, so the disconnected and error signals raised by abort do not
    // reach the slots of a client being destroyed.
    socket_->disconnect(this);
    socket_->abort();
}

void TIpcClient::start() {
    // An inactive client never connects and never starts its timer, so send_sms always returns
    // false.
    if (!aktiv_)
        return;
    ipc_connect();
    tmr_IPC->start();
}

bool TIpcClient::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TIpcClient::ipc_connect() {
    // A pending or open connection is left alone, so a timer tick never restarts an attempt under
    // way.
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        return;
    socket_->connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
    connect_timeout_->start();
}

void TIpcClient::tmr_IPCTimer() {
    // Stopping and starting again begins a fresh interval after each check.
    tmr_IPC->stop();
    if (aktiv_ && !isConnected())
        ipc_connect();
    tmr_IPC->start();
}

void TIpcClient::IPCClientConnected() {
    connect_timeout_->stop();
    if (debug_level_ > 1)
        writelogdir(QStringLiteral("IPC connect"));
    QString reason;
    if (!write_line(request_line(QJsonObject{{QStringLiteral("action"), QStringLiteral("get_status")}}),
                    reason) &&
        debug_level_ > 1)
        writelogdir(QStringLiteral("!! ICP Connect:[%1]").arg(reason));
}

void TIpcClient::IPCClientDisconnected() {
    if (debug_level_ > 1)
        writelogdir(QStringLiteral("IPC disconnect"));
}

bool TIpcClient::write_line(const QByteArray& json, QString& reason) {
    if (!isConnected()) {
        reason = QStringLiteral("nicht verbunden");
        return false;
    }
    const QByteArray line = json + "\r\n";
    // A short write counts as a failure too.
    if (socket_->write(line) != line.size()) {
        reason = socket_->errorString();
        return false;
    }
    // flush hands the bytes to the socket at once instead of waiting for the event loop.
    socket_->flush();
    return true;
}

bool TIpcClient::send_sms(const QString& dnr, const QString& text) {
    if (!isConnected())
        return false;
    // The memo's lines, joined by LF whatever the line ends were.
    const QString lines =
        text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).join(QLatin1Char('\n'));
    // QJsonObject writes its members in name order, which is the order the service expects here.
    QJsonObject action;
    action.insert(QStringLiteral("action"), QStringLiteral("send_sms"));
    // The number is sent without surrounding blanks.
    action.insert(QStringLiteral("dnr"), dnr.trimmed());
    action.insert(QStringLiteral("text"), lines);
    QString reason;
    if (!write_line(request_line(action), reason)) {
        writelogdir(QStringLiteral("!!! gsm_send: [%1]").arg(reason));
        return false;
    }
    return true;
}
