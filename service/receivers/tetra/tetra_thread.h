#pragma once
// A TETRA radio on a serial port (its peripheral equipment interface, AT commands).
//
// Design: the radio is a serial receiver (TSerialReceiver) that lives in the thread that creates
// it (the service's main thread), like the decoder clients; its serial port, line collector, SDS
// decoder and timers live there too, so received-line handling, decoding and the ReceivedData
// signal run in that one thread, one line at a time, and tetra_status has one owner. Timers stand
// for the waits: the port is opened 300 ms after start() and again every 30 s after a failure or
// a lost device; one sequencer step runs 500 ms after each received line; the three "AT" of the
// first step go out 50 ms apart without blocking.
//
// Active mode walks the radio through AT, +GMM, +GMR, +GSN, +CSQ, +CTBCT to +CTSP (the routing of
// SDS to the interface), or through the configured extended commands one per received line.
// Passive mode only listens. An SDS header ("+CTSDSR: ...") and its data line go to the SDS
// decoder; each message it delivers is emitted as ReceivedData.

#include "service/receivers/serial/line_collector.h"
#include "service/receivers/serial/serial_receiver.h"
#include "service/receivers/tetra/tetra_telegram.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

class TSDS_Decode;

enum TTetraDatastatus : std::uint8_t {
    UNKNOWN,
    PASSIV,
    dsStart,
    dsInit,
    CTSP,
    CTSP_extended,
    CREG,
    dsCMT_head,
    dsCMT_data,
    CMGS,
    CTSDSR_head,
    CTSDSR_data,
    GSN,
    GMR,
    GMM,
    CSQ,
    CTBCT
};

struct TLastCommand {
    QString command;
    QDateTime date;
    int sl_id = -1; // index of the last extended command sent, -1 for none
    TTetraDatastatus status = UNKNOWN;
};

class TTetraThread : public TSerialReceiver {
    Q_OBJECT
public:
    // number: the radio's number, 1 to 6; the thread names "TetraThread" ... "TetraThread6".
    explicit TTetraThread(int number, QObject* parent = nullptr);
    ~TTetraThread() override;

    void stop() override;

    // Set before start().
    std::array<bool, 16> Fini_tetra_status_fzg{};
    QString Fini_tetra_modus;
    QString Fini_tetra_alarmart;
    QString Fini_udh_end_string;
    QString Fini_message_ils;
    QStringList Fctsp_extended_commands;
    int Fctsp_extended_interval = 0; // seconds
    bool Fini_tetra_hwflow_dtr = false;
    bool Fini_tetra_hwflow_rts = false;
    bool Fini_tetra_hwflow_dsr = false;
    bool Fini_tetra_hwflow_cts = false;
    bool Fini_tetra_swflow = false; // software flow control is always off

    TTetraDatastatus tetra_status() const { return tetra_status_; }
    const TLastCommand& lastCommand() const { return FlastCommand; }

    // One line as received, with its line end: what the collector's line event does.
    void handle_line(const QByteArray& line);

signals:
    void ReceivedData(const TTetraTelegram& telegram);

private:
    void on_about_to_open() override;
    void on_opened() override;
    void on_open_failed(const QString& error) override;
    void on_lost(const QString& error) override;
    void on_data(const QByteArray& bytes);
    void tmr_modemTimer();
    void tmr_ctsp_redoTimer();
    void send_at_init();
    void send_command(const QString& command, TTetraDatastatus status);
    void ctsp_step();
    void line_status_step();
    void decode_sds();
    void log_port_settings();

    TTetraDatastatus tetra_status_ = UNKNOWN;
    QString tetra_workdata_1;
    QString tetra_workdata_2;
    TLastCommand FlastCommand;
    TLineCollector collector_;
    bool collector_enabled_ = false;
    std::unique_ptr<TSDS_Decode> FSDS_Decode;
    QTimer Ftmr_modem;
    QTimer Ftmr_ctsp_redo;
    QTimer at_init_timer_;
    int at_init_left_ = 0;
};
