#include "service/receivers/decoders/telnet_thread.h"

#include "common/text/delphi_text.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"
#include "service/receivers/tcp_keepalive.h"

#include <QTcpSocket>
#include <exception>
#include <type_traits>
#include <utility>

TTelnetThread::TTelnetThread(TPipelineContext& context, TTelnetSender sender, const QString& host, int port,
                             QObject* parent)
    : QObject(parent), m_context(context), m_host(host), m_port(static_cast<quint16>(port)),
      m_telnetServer(sender), m_socket(new QTcpSocket(this)), m_startTime(QDateTime::currentDateTime()) {
    m_sinceStart.start();
    m_scanTimer.setInterval(ScanIntervalMs);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(ConnectTimeout);
    connect(&m_scanTimer, &QTimer::timeout, this, &TTelnetThread::check);
    connect(&m_connectTimer, &QTimer::timeout, this, &TTelnetThread::onConnectFailed);
    connect(m_socket, &QTcpSocket::connected, this, &TTelnetThread::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TTelnetThread::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TTelnetThread::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connecting)
            onConnectFailed();
    });
    connect(m_socket, &QTcpSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) { onStateChanged(state); });
    connect(this, &TTelnetThread::StatusChange, this, [this](TServiceStatus status) { m_status = status; });
}

TTelnetThread::~TTelnetThread() {
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

void TTelnetThread::Start() {
    if (m_terminated) {
        log(QStringLiteral("Terminate-Error"));
        return;
    }
    m_scanTimer.start();
    check();
}

void TTelnetThread::Terminate() {
    m_terminated = true;
    m_scanTimer.stop();
    m_connectTimer.stop();
    m_connecting = false;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
    } else {
        m_socket->abort();
    }
}

QString TTelnetThread::name() const {
    switch (m_telnetServer) {
    case FMS32:
        return QStringLiteral("FMS32Thread");
    case MONITORD:
        return QStringLiteral("MONITORDThread");
    case POC32:
        return QStringLiteral("POC32Thread");
    }
    return QString();
}

bool TTelnetThread::Connected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TTelnetThread::check() {
    // The scan timer keeps running whatever happens here: one failure never ends the supervision.
    try {
        if (m_terminated || m_connecting || Connected())
            return;
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort(); // a connection half closed by the peer
        log(QStringLiteral("not connected, try connect..."));
        emit StatusChange(stCONNECTING);
        m_connecting = true;
        m_connectTimer.start();
        m_socket->connectToHost(m_host, m_port);
    } catch (const std::exception& e) {
        log(QStringLiteral("Exception (STOP):") + QString::fromLocal8Bit(e.what()));
    }
}

void TTelnetThread::onConnected() {
    enable_tcp_keepalive(*m_socket); // a decoder that vanished is noticed within about a minute
    m_connectTimer.stop();
    m_connecting = false;
    m_telnet.reset();
    m_lines.clear();
    log(QStringLiteral("OnConnect"));
    emit StatusChange(stONLINE);
}

void TTelnetThread::onConnectFailed() {
    if (!m_connecting)
        return;
    m_connecting = false;
    m_connectTimer.stop();
    m_socket->abort();
    log(QStringLiteral("Connect-Exception"));
    emit StatusChange(stOFFLINE);
}

void TTelnetThread::onDisconnected() {
    onReadyRead(); // complete lines still buffered go first
    const qsizetype dropped = m_lines.clear();
    if (dropped > 0)
        log(QStringLiteral("!! unfinished line dropped at disconnect (%1 bytes)").arg(dropped));
    log(QStringLiteral("OnDisconnected"));
    emit StatusChange(stOFFLINE);
}

void TTelnetThread::onStateChanged(int state) {
    QString text;
    switch (static_cast<QAbstractSocket::SocketState>(state)) {
    case QAbstractSocket::HostLookupState:
        text = QStringLiteral("looking up %1").arg(m_host);
        break;
    case QAbstractSocket::ConnectingState:
        text = QStringLiteral("connecting to %1:%2").arg(m_host).arg(m_port);
        break;
    case QAbstractSocket::ConnectedState:
        text = QStringLiteral("connected");
        break;
    case QAbstractSocket::ClosingState:
        text = QStringLiteral("closing");
        break;
    case QAbstractSocket::UnconnectedState:
        text = QStringLiteral("not connected");
        break;
    default:
        return;
    }
    log(QStringLiteral("TelnetOnStatus:") + text);
}

void TTelnetThread::onReadyRead() {
    const QByteArray received = m_socket->readAll();
    if (received.isEmpty())
        return;
    try {
        const TTelnetOptionFilter::Result filtered = m_telnet.feed(received);
        if (!filtered.reply.isEmpty())
            m_socket->write(filtered.reply);
        if (!filtered.data.isEmpty())
            ParseData(m_telnetServer, filtered.data);
    } catch (const std::exception& e) {
        log(QStringLiteral("Exception (STOP):") + QString::fromLocal8Bit(e.what()));
    }
}

void TTelnetThread::ParseData(TTelnetSender /*sender*/, const QByteArray& data) {
    const TTelnetBlock block = m_lines.feed(data, promptRule());
    if (block.droppedBytes > 0)
        log(QStringLiteral("!! line without line end dropped (%1 bytes)").arg(block.droppedBytes));
    if (!block.lines.isEmpty()) {
        clearFields();
        for (const QString& line : block.lines) {
            assignFields(delphi_split_fields(line, fieldSeparator()));
            ExportLine();
        }
        handOn();
    }
    if (!block.tail.isEmpty())
        blockParsed(block.tail);
    else if (!block.lines.isEmpty())
        blockParsed(block.lines.last());
}

void TTelnetThread::blockParsed(const QString& /*lastLine*/) {}

bool TTelnetThread::startWaitOver() {
    if (m_sinceStart.elapsed() >= qint64(m_startWaitTime) * 1000)
        return true;
    log(QStringLiteral("Startzeit [%1] noch nicht erreicht!")
            .arg(m_startTime.addSecs(m_startWaitTime).toString(QStringLiteral("hh:mm:ss.zzz"))));
    return false;
}

void TTelnetThread::exportResult(const TDecoderResult& result) {
    m_results.push_back(result);
}

void TTelnetThread::handOn() {
    std::vector<TDecoderResult> results;
    results.swap(m_results);
    std::vector<TJournalTelegram> rows;
    for (const TDecoderResult& result : results)
        std::visit(
            [&rows](const auto& t) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(t)>, std::monostate>)
                    rows.emplace_back(t);
            },
            result.telegram);
    std::vector<TJournalRef> tickets;
    if (!rows.empty())
        tickets = m_context.journal().read(rows);
    std::size_t next = 0;
    for (const TDecoderResult& result : results) {
        for (const QString& line : result.log)
            m_context.writelog(line);
        if (!result.hasTelegram())
            continue;
        // The intake that accepts the telegram takes its row over; otherwise it ends with this hand-on.
        const TJournalRef read = next < tickets.size() ? std::move(tickets[next]) : nullptr;
        ++next;
        if (const auto* t = std::get_if<TPocsagTelegram>(&result.telegram))
            emit ExportPocsag(*t, read);
        else if (const auto* t = std::get_if<TZveiTelegram>(&result.telegram))
            emit ExportZvei(*t, read);
        else if (const auto* t = std::get_if<TFmsTelegram>(&result.telegram))
            emit ExportFms(*t, read);
    }
}

bool TTelnetThread::sendData(const QByteArray& bytes) {
    if (!Connected())
        return false;
    const QByteArray wire = TTelnetOptionFilter::escape(bytes);
    return m_socket->write(wire) == wire.size();
}
