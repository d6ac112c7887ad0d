#pragma once
// Base of the decoder telnet clients (FMS32, POC32, monitord).
//
// Design: a client is a QObject that lives in the thread that creates it (the service's main
// thread); its connection (TTelnetClient: a check every 10 s, the first at once, a connect
// time-out of 3000 ms, no limit on attempts, keep-alive) lives there too, so the connection events,
// the data handling (ParseData, ExportLine) and the telegram signal all run in that one thread, one
// read at a time, and the service's data handlers may be connected directly.
//
// Events are signals: ErrorData (a log line, without source prefix), StatusChange (stCONNECTING,
// stONLINE, stOFFLINE) and ExportTelegram (each telegram, whatever its kind). A kind of decoder is
// a subclass that names its row (TDecoderKind: thread name, field separator, number of fields) and
// reads the fields of a line with its format (a pure function beside it); the base cuts the reads
// into lines and fields, and the lines a format logs go to the service log of the pipeline
// context, before the telegram is handed on.
//
// The telegrams of one read are journaled before any of them is handed on: their rows are written
// in one transaction (the context's journal; the spool's writer syncs it), and each is handed on with
// its row's ticket (ExportTelegram's `read`), so a crash after the read loses none of them.

#include "common/constants/service_status.h"
#include "service/core/queues/journal_ticket.h"
#include "service/core/receiver.h"
#include "service/receivers/decoders/decoder_format.h"
#include "service/receivers/decoders/telnet_line_buffer.h"
#include "service/receivers/decoders/telnet_types.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TPipelineContext;
class TTelnetClient;

// What sets one kind of decoder client apart in the base.
struct TDecoderKind {
    TTelnetSender sender;
    const char* name; // the thread name ("POC32Thread")
    QChar separator;  // of the fields of a line
    int fieldCount;   // Feld1 … FeldN
};

class TTelnetThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    ~TTelnetThread() override;

    // Begins the supervision: the first connection check runs at once.
    void Start();
    // Ends the supervision; a connection is closed (OnDisconnected, stOFFLINE). No reconnection after.
    void Terminate();

    // --- TReceiver: the kind's name ("FMS32Thread", "MONITORDThread", "POC32Thread") ---
    QString name() const override { return QString::fromLatin1(m_kind.name); }
    void start() override { Start(); }
    void stop() override { Terminate(); }
    TServiceStatus status() const override { return m_status; }

    bool Connected() const;
    TTelnetSender TelnetServer() const { return m_kind.sender; }

    // Seconds after construction during which received lines are dropped.
    int Start_wait_time() const { return m_startWaitTime; }
    void setStart_wait_time(int seconds) { m_startWaitTime = seconds; }

    // One received block of data bytes (telnet commands removed): cut into lines and fields, one
    // ExportLine per complete line. Public so that a block can be handed in without a connection.
    void ParseData(TTelnetSender sender, const QByteArray& data);

signals:
    void ErrorData(const QString& text);
    void StatusChange(TServiceStatus status);
    // A telegram of any kind. `read`: its journal row of this read (none: not journaled). The
    // intake that accepts the telegram takes it over; otherwise it ends with the signal.
    void ExportTelegram(const TDecoderTelegram& telegram, const TJournalRef& read);

protected:
    TTelnetThread(TPipelineContext& context, const TDecoderKind& kind, const QString& host, int port,
                  QObject* parent);

    // Reads the current fields (Feld1 first) with the decoder's format.
    virtual TDecoderResult format(const QStringList& Feld) = 0;
    // The fields of one line that go to Feld1 …; by default all of them, in order.
    virtual QStringList lineFields(const QStringList& fields) { return fields; }
    // The decoder's prompt rule (telnet_line_buffer.h): a rest at the end of a read that it
    // recognises is handed on as a line. None by default.
    virtual TPromptRule promptRule() const { return nullptr; }
    // After a block: its last line (the unfinished rest when there is one).
    virtual void blockParsed(const QString& /*lastLine*/) {}

    // Sends data bytes on the connection; false when they cannot be sent.
    bool sendData(const QByteArray& bytes);
    void log(const QString& text) { emit ErrorData(text); }

    TPipelineContext& m_context;

private:
    // Empties every field; once per received block.
    void clearFields();
    // Takes the fields of one line; fields the line lacks keep their values, fields beyond the
    // last are dropped.
    void assignFields(const QStringList& fields);
    // Reads the current fields with the decoder's format and keeps the result for the end of the
    // block (after the start wait).
    void ExportLine();
    // False, with the log line, while the start wait lasts.
    bool startWaitOver();
    void onReadyRead(const QByteArray& data);
    void onDisconnected();
    // The results of a block, in order: the telegrams journaled together, then each result's lines
    // and its telegram.
    void handOn();

    TDecoderKind m_kind;
    TTelnetClient* m_client;
    TTelnetLineBuffer m_lines;
    QStringList m_feld; // Feld1 … FeldN of the line being read
    int m_startWaitTime = 5;
    QDateTime m_startTime;
    QElapsedTimer m_sinceStart;
    TServiceStatus m_status = stOFFLINE;
    std::vector<TDecoderResult> m_results; // of the block being parsed
};
