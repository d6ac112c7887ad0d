#pragma once
// The multicast receiver: another program that drives a TETRA radio copies the radio's output to a
// UDP multicast group. The receiver joins the group, collects the datagrams into SDS reports
// (multicast_lines.h), decodes them with an SDS decoder of its own and hands each delivery to the
// multicast data event (multicast_format.h), whose lines go to the service log before its telegram
// is emitted.
//
// It lives in the thread that creates it (the service's main thread), where its socket's datagrams
// are handled one at a time. Every 10 s (the first time at once) it checks its membership: the
// socket is bound to the group's port on every IPv4 address (shared with other programs) and joins
// the group on every IPv4 interface that is up, the loopback interface included; the membership
// counts once one interface has joined. A failed join is logged once until a join succeeds.
//
// Signals: LoggingData (a line without the source prefix) and Telegram. There is no status event.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"
#include "service/core/telegrams/radio_telegram.h"
#include "service/receivers/connection_check.h"
#include "service/receivers/multicast/multicast_lines.h"
#include "service/receivers/sds/sds_decode.h"

#include <QObject>
#include <QString>
#include <array>

class QUdpSocket;
class TPipelineContext;

class TMulticastReceiveThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    // host: the group's address. ils: the control-centre key for the decoder; filter: a text that a
    // report must contain (empty: none); status_fzg: which vehicle status values the decoder may
    // deliver. The log level is the context's debug level at creation.
    TMulticastReceiveThread(TPipelineContext& context, const QString& host, int port, const QString& ils,
                            const QString& filter, const std::array<bool, 16>& status_fzg,
                            QObject* parent = nullptr);
    ~TMulticastReceiveThread() override;

    static constexpr int ScanIntervalMs = 10000;

    // --- TReceiver: "MulticastReceiveThread" ---
    QString name() const override { return QStringLiteral("MulticastReceiveThread"); }
    void start() override;
    void stop() override;
    // stONLINE while the group is joined.
    TServiceStatus status() const override { return joined_ ? stONLINE : stOFFLINE; }

    // One datagram as it arrived; public so that a datagram can be handed in without a socket.
    void datagram(const QByteArray& bytes);

signals:
    void LoggingData(const QString& text);
    void Telegram(const TRadioTelegram& telegram);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void check();
    bool join();
    void read();

    TPipelineContext& context_;
    const QString FHost;
    const int FPort;
    const QString Fmessage_ils;
    const int Fdebuglevel;
    QUdpSocket* socket_;
    TConnectionCheck scan_;
    TMulticastLines lines_;
    TSDS_Decode FSDS_Decode;
    bool joined_ = false;
    bool join_failure_logged_ = false;
};
