/*
 * Connects the UDP socket, the membership check, the line collector and the SDS decoder. The scan
 * timer calls check, which tries to join the group until it succeeds. readyRead drives read, which
 * passes each datagram through lines_ and hands any resulting header and data pair to FSDS_Decode.
 * The decoder reports back through the callbacks set in the constructor: its log lines go to
 * LoggingData, and each delivery goes through the multicast data event. A telegram is emitted only
 * when log_radio_result returns true. stop aborts the socket and clears joined_, so status turns
 * offline.
 */
#include "service/receivers/multicast/multicast_receive_thread.h"

#include "service/core/pipeline_context.h"
#include "service/receivers/multicast/multicast_format.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

TMulticastReceiveThread::TMulticastReceiveThread(TPipelineContext& context, const QString& host, int port,
                                                 const QString& ils, const QString& filter,
                                                 const std::array<bool, 16>& status_fzg, QObject* parent)
    : QObject(parent), context_(context), FHost(host), FPort(port), Fmessage_ils(ils),
      Fdebuglevel(context.debug_level()), socket_(new QUdpSocket(this)),
      scan_(ScanIntervalMs, [this] { check(); }), lines_(filter) {
    connect(socket_, &QUdpSocket::readyRead, this, &TMulticastReceiveThread::read);
    FSDS_Decode.Fini_tetra_status_fzg = status_fzg;
    // The decoder takes its time from the context's clock, the same one datagram passes to lines_.
    FSDS_Decode.set_clock([this] { return context_.now(); });
    FSDS_Decode.setLoggingData([this](const QString& text) { log(text); });
    FSDS_Decode.setReceivedData([this](const QString& service, const QString& protocol,
                                       const QString& calling_identity, const QString& calling_identity_type,
                                       const QString& called_identity, const QString& called_identity_type,
                                       const QString& text) {
        const TRadioResult r =
            multicastreceiver_dataevent(service, protocol, calling_identity, calling_identity_type,
                                        called_identity, called_identity_type, text);
        if (log_radio_result(context_, r))
            emit Telegram(r.telegram);
    });
}

TMulticastReceiveThread::~TMulticastReceiveThread() {
    log(QStringLiteral("Destroy start"));
    // Stopping here aborts the socket while every member it touches still exists.
    stop();
    log(QStringLiteral("Destroy fertig"));
}

void TMulticastReceiveThread::start() {
    scan_.start();
}

void TMulticastReceiveThread::stop() {
    // The last lambda aborts the socket, dropping binding and membership, and clears joined_ so
    // status reports stOFFLINE and a later check would join afresh.
    scan_.finish(
        Fdebuglevel, [this](const QString& text) { log(text); },
        [this] {
            socket_->abort();
            joined_ = false;
        });
}

void TMulticastReceiveThread::check() {
    // After finish, or while joined, a scan does nothing. A failed join leaves joined_ false, so
    // the next scan, ScanIntervalMs later, tries again and logs the attempt line each time.
    if (scan_.finished() || joined_)
        return;
    log(QStringLiteral("not connected, try connect [%1][%2]").arg(FHost, QString::number(FPort)));
    if (join()) {
        joined_ = true;
        // Re-arms the failure log, so the next failure after a success is logged again.
        join_failure_logged_ = false;
    }
}

// Binds the group's port and joins the group on every IPv4 interface that is up. Joining without
// an interface would take only the default route's interface (or fail on a host without one).
bool TMulticastReceiveThread::join() {
    const QHostAddress group(FHost.trimmed());
    QString failure;
    // Only an IPv4 multicast group is accepted; an unparsable address text gives a null address
    // and fails here.
    if (group.isNull() || !group.isMulticast() || group.protocol() != QAbstractSocket::IPv4Protocol) {
        failure = QStringLiteral("keine IPv4-Multicast-Adresse");
    } else if (socket_->state() != QAbstractSocket::BoundState &&
               !socket_->bind(QHostAddress(QHostAddress::AnyIPv4), static_cast<quint16>(FPort),
                              QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        failure = socket_->errorString();
    } else {
        int joined = 0;
        for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
            if (!iface.flags().testFlag(QNetworkInterface::IsUp))
                continue;
            bool ipv4 = false;
            for (const QNetworkAddressEntry& entry : iface.addressEntries())
                ipv4 = ipv4 || entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
            if (ipv4 && socket_->joinMulticastGroup(group, iface))
                ++joined;
            else if (ipv4)
                failure = socket_->errorString();
        }
        if (joined > 0) {
            if (Fdebuglevel >= 1)
                log(QStringLiteral("Multicast-Gruppe [%1]:[%2] beigetreten, %3 Schnittstelle(n)")
                        .arg(FHost, QString::number(FPort), QString::number(joined)));
            return true;
        }
        // Zero joins with no error text means no interface that is up had an IPv4 address.
        if (failure.isEmpty())
            failure = QStringLiteral("keine aktive IPv4-Schnittstelle");
        socket_->abort(); // the next attempt binds afresh
    }
    // Only the first failure in a row is logged; the flag is cleared in check after a success.
    if (!join_failure_logged_) {
        log(QStringLiteral("!! Multicast-Gruppe [%1]:[%2] nicht beigetreten: %3")
                .arg(FHost, QString::number(FPort), failure));
        join_failure_logged_ = true;
    }
    return false;
}

void TMulticastReceiveThread::read() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        // The loop drains every pending datagram in one call, each handled on its own.
        datagram(d.data());
    }
}

void TMulticastReceiveThread::datagram(const QByteArray& bytes) {
    const TMulticastStep step = lines_.feed(bytes, context_.now(), Fdebuglevel);
    for (const QString& line : step.log)
        log(line);
    if (!step.decode)
        return;
    // Debug level and control-centre key are set on the decoder before each pair, then
    // set_input_data hands it the header and data.
    FSDS_Decode.Fdebuglevel = Fdebuglevel;
    FSDS_Decode.set_ils(Fmessage_ils);
    FSDS_Decode.set_input_data(step.decode->header, step.decode->data);
}
