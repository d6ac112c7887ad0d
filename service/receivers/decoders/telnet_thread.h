#pragma once
// Base of the decoder telnet clients (FMS32, POC32, monitord).
//
// Design: a client is a QObject that lives in the thread that creates it (the service's main
// thread); its QTcpSocket and timers live there too, so the connection events, the data handling
// (ParseData, ExportLine) and the export signals all run in that one thread, one read at a time, and
// the service's data handlers may be connected directly. There is no thread of its own: the
// supervision is a timer that checks the connection every 10 s (the first check at once) and
// connects with a time-out of 3000 ms, without a limit on attempts.
//
// Events are signals: ErrorData (a log line, without source prefix), StatusChange (stCONNECTING,
// stONLINE, stOFFLINE) and the typed telegrams (ExportPocsag, ExportZvei, ExportFms). Each subclass
// reads its decoder's lines with its format (a pure function beside it); the lines a format logs go
// to the service log of the pipeline context, before the telegram is handed on.
//
// The telegrams of one read are journaled before any of them is handed on: their rows are written
// in one transaction (the context's journal; the spool's writer syncs it), and each is handed on with its
// row's ticket (the export signal's `read`), so a crash after the read loses none of them.

#include "common/constants/service_status.h"
#include "service/core/journal/journal_ticket.h"
#include "service/core/receiver.h"
#include "service/receivers/decoders/decoder_format.h"
#include "service/receivers/decoders/telnet_line_buffer.h"
#include "service/receivers/decoders/telnet_option_filter.h"
#include "service/receivers/decoders/telnet_types.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

class QTcpSocket;
class TPipelineContext;

class TTelnetThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    ~TTelnetThread() override;

    // Begins the supervision: the first connection check runs at once.
    void Start();
    // Ends the supervision; a connection is closed (OnDisconnected, stOFFLINE). No reconnection after.
    void Terminate();

    // --- TReceiver: the reference's name ("FMS32Thread", "MONITORDThread", "POC32Thread") ---
    QString name() const override;
    void start() override { Start(); }
    void stop() override { Terminate(); }
    TServiceStatus status() const override { return m_status; }

    bool Connected() const;
    TTelnetSender TelnetServer() const { return m_telnetServer; }

    // Seconds after construction during which received lines are dropped.
    int Start_wait_time() const { return m_startWaitTime; }
    void setStart_wait_time(int seconds) { m_startWaitTime = seconds; }

    // Pause between two connection checks (10 s) and connect time-out (3000 ms).
    static constexpr int ScanIntervalMs = 10000;
    static constexpr int ConnectTimeout = 3000;

    // One received block of data bytes (telnet commands removed): cut into lines and fields, one
    // ExportLine per complete line. Public so that a block can be handed in without a connection.
    void ParseData(TTelnetSender sender, const QByteArray& data);

signals:
    void ErrorData(const QString& text);
    void StatusChange(TServiceStatus status);
    // `read`: the telegram's journal row of this read (none: not journaled). The intake that
    // accepts the telegram takes it over; otherwise it ends with the signal.
    void ExportPocsag(const TPocsagTelegram& telegram, const TJournalRef& read);
    void ExportZvei(const TZveiTelegram& telegram, const TJournalRef& read);
    void ExportFms(const TFmsTelegram& telegram, const TJournalRef& read);

protected:
    TTelnetThread(TPipelineContext& context, TTelnetSender sender, const QString& host, int port,
                  QObject* parent);

    // The field separator of the decoder's lines.
    virtual QChar fieldSeparator() const = 0;
    // Empties every field; once per received block.
    virtual void clearFields() = 0;
    // Takes the fields of one line; fields the line lacks keep their values.
    virtual void assignFields(const QStringList& fields) = 0;
    // Reads the current fields with the decoder's format and hands the result on (after the start
    // wait).
    virtual void ExportLine() = 0;
    // The decoder's prompt rule (telnet_line_buffer.h): a rest at the end of a read that it
    // recognises is handed on as a line. None by default.
    virtual TPromptRule promptRule() const { return nullptr; }
    // After a block: its last line (the unfinished rest when there is one).
    virtual void blockParsed(const QString& lastLine);

    // False, with the log line, while the start wait lasts.
    bool startWaitOver();
    // Sends data bytes on the connection; false when they cannot be sent.
    bool sendData(const QByteArray& bytes);
    void log(const QString& text) { emit ErrorData(text); }
    // Keeps a line's result for the end of the block: its lines then go to the service log and its
    // telegram, if any, is handed on.
    void exportResult(const TDecoderResult& result);

    TPipelineContext& m_context;

private:
    void check();
    void onConnected();
    void onDisconnected();
    void onConnectFailed();
    void onReadyRead();
    void onStateChanged(int state);
    // The results of a block, in order: the telegrams journaled together, then each result's lines
    // and its telegram.
    void handOn();

    QString m_host;
    quint16 m_port;
    TTelnetSender m_telnetServer;
    QTcpSocket* m_socket;
    QTimer m_scanTimer;
    QTimer m_connectTimer;
    TTelnetOptionFilter m_telnet;
    TTelnetLineBuffer m_lines;
    int m_startWaitTime = 5;
    QDateTime m_startTime;
    QElapsedTimer m_sinceStart;
    bool m_connecting = false;
    bool m_terminated = false;
    TServiceStatus m_status = stOFFLINE;
    std::vector<TDecoderResult> m_results; // of the block being parsed
};
