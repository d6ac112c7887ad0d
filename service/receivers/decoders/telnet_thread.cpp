/*
 * Runs one decoder connection. Client events become log lines and status changes, and received
 * bytes are cut into lines by the line buffer. Each line's fields are copied into the fixed-size
 * field array and read by the subclass's format. Each block's results go to the log and are handed
 * on as telegrams with their journal rows. Subclasses supply format and may supply lineFields, a
 * prompt rule and blockParsed.
 */
#include "service/receivers/decoders/telnet_thread.h"

#include "common/text/delphi_text.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"
#include "service/receivers/telnet_client/telnet_client.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace {

// The decoder clients' wording of the socket states after "TelnetOnStatus:".
QString decoder_state_text(QAbstractSocket::SocketState state, const QString& host, quint16 port) {
    switch (state) {
    case QAbstractSocket::HostLookupState:
        return QStringLiteral("looking up %1").arg(host);
    case QAbstractSocket::ConnectingState:
        return QStringLiteral("connecting to %1:%2").arg(host).arg(port);
    case QAbstractSocket::ConnectedState:
        return QStringLiteral("connected");
    case QAbstractSocket::ClosingState:
        return QStringLiteral("closing");
    case QAbstractSocket::UnconnectedState:
        return QStringLiteral("not connected");
    default:
        // Other socket states, such as bound or listening, have no wording and give the empty
        // text.
        return QString();
    }
}

} // namespace

TTelnetThread::TTelnetThread(TPipelineContext& context, const TDecoderKind& kind, const QString& host,
                             int port, QObject* parent)
    : QObject(parent), m_context(context), m_kind(kind),
      m_client(new TTelnetClient(host, static_cast<quint16>(port), this, &decoder_state_text)),
      m_feld(kind.fieldCount), m_startTime(QDateTime::currentDateTime()) {
    m_sinceStart.start();
    connect(m_client, &TTelnetClient::logLine, this, &TTelnetThread::log);
    connect(m_client, &TTelnetClient::connecting, this, [this] { emit StatusChange(stCONNECTING); });
    connect(m_client, &TTelnetClient::connectFailed, this, [this] {
        log(QStringLiteral("Connect-Exception"));
        emit StatusChange(stOFFLINE);
    });
    connect(m_client, &TTelnetClient::opened, this, [this] {
        // A rest left over from an earlier connection is forgotten without a log line when a new
        // connection opens.
        m_lines.clear();
        log(QStringLiteral("OnConnect"));
        emit StatusChange(stONLINE);
    });
    connect(m_client, &TTelnetClient::closed, this, &TTelnetThread::onDisconnected);
    connect(m_client, &TTelnetClient::dataReceived, this, &TTelnetThread::onReadyRead);
    // Every status emitted, by the lambdas above or by onDisconnected, is also stored in m_status.
    connect(this, &TTelnetThread::StatusChange, this, [this](TServiceStatus status) { m_status = status; });
}

TTelnetThread::~TTelnetThread() {
    delete m_client; // silent from here on
}

void TTelnetThread::Start() {
    // A client that has once been stopped is not started again; Start only logs.
    if (m_client->stopped()) {
        log(QStringLiteral("Terminate-Error"));
        return;
    }
    m_client->start();
}

void TTelnetThread::Terminate() {
    m_client->stop();
}

bool TTelnetThread::Connected() const {
    return m_client->connected();
}

void TTelnetThread::onDisconnected() {
    // The bytes of an unfinished line are counted in the log before the disconnect line and then
    // lost.
    const qsizetype dropped = m_lines.clear();
    if (dropped > 0)
        log(QStringLiteral("!! unfinished line dropped at disconnect (%1 bytes)").arg(dropped));
    log(QStringLiteral("OnDisconnected"));
    emit StatusChange(stOFFLINE);
}

void TTelnetThread::onReadyRead(const QByteArray& data) {
    try {
        ParseData(m_kind.sender, data);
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
            assignFields(delphi_split_fields(line, m_kind.separator));
            ExportLine();
        }
        // All lines of one read are formatted first and then handed on together, so the journal is
        // read once per read.
        handOn();
    }
    // blockParsed gets the unfinished rest if there is one, otherwise the last complete line,
    // which is a recognised prompt when the prompt rule ended it; a read that leaves neither calls
    // nothing.
    if (!block.tail.isEmpty())
        blockParsed(block.tail);
    else if (!block.lines.isEmpty())
        blockParsed(block.lines.last());
}

void TTelnetThread::clearFields() {
    for (QString& f : m_feld)
        f.clear();
}

void TTelnetThread::assignFields(const QStringList& fields) {
    const QStringList taken = lineFields(fields);
    for (qsizetype i = 0; i < taken.size() && i < m_feld.size(); ++i)
        m_feld[i] = taken.at(i);
}

void TTelnetThread::ExportLine() {
    // Lines that arrive during the start wait are not formatted, so they add no result and no
    // telegram.
    if (startWaitOver())
        m_results.push_back(format(m_feld));
}

bool TTelnetThread::startWaitOver() {
    // m_startWaitTime counts seconds: with 5, lines are skipped until 5000 ms after construction,
    // and the log names the start time plus 5 s.
    if (m_sinceStart.elapsed() >= qint64(m_startWaitTime) * 1000)
        return true;
    log(QStringLiteral("Startzeit [%1] noch nicht erreicht!")
            .arg(m_startTime.addSecs(m_startWaitTime).toString(QStringLiteral("hh:mm:ss.zzz"))));
    return false;
}

void TTelnetThread::handOn() {
    std::vector<TDecoderResult> results;
    // Swapping empties m_results first, so each result is handed on exactly once.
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
        emit ExportTelegram(result.telegram, read);
    }
}

bool TTelnetThread::sendData(const QByteArray& bytes) {
    return m_client->send(bytes);
}
