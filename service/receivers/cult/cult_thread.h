#pragma once
// A CULT telegram server: a radio-network gateway connects as a client and sends its telegrams
// framed between STX and ETX. The server listens on one address and port in a thread of its own
// (a QThread with its event loop, where the QTcpServer and every connection live): several clients
// may be connected at once, and their telegrams are handled one at a time in that thread.
//
// Each client is greeted with "BV-WinS". Its telegrams are cut out of what it sends
// (cult_frames.h) and handed to the CULT data event (cult_format.h), whose lines go to the service
// log before its telegram is emitted. A read that is exactly ENQ is answered with ACK CR LF, one
// that is exactly ACK with ENQ CR LF. A failed listen is retried every 20 s as a fresh attempt.
//
// The address comes from [cult] ip (listen_address.h: an empty entry is every address, an entry
// of no use 127.0.0.1 with a "!!" line). A name that does not resolve when the server starts (a
// station that boots before its resolver) gives 127.0.0.1 meanwhile and is resolved again at every
// retry until it resolves; then the server listens on its address instead, with the name's line.
//
// Limits: at most max_connections clients at a time and max_per_address of one client address
// (client_shares.h): a new client from an address that holds its share, or that holds connections
// while the server is full, closes that address's longest-idle connection when its peer has sent
// nothing for 30 s, so a gateway whose link died reconnects at once; otherwise the new client is
// closed at once, before anything is sent. Refusals and such closes are logged at most once a
// second. A client that has sent nothing for idle_limit is closed (a gateway sends its keep-alive
// far more often); accepted sockets use TCP keep-alive, so a vanished gateway's connection ends
// within about a minute. A failed accept (no file descriptor left) is logged once per burst and
// accepting resumes a second later.
//
// Signals, all emitted in the server's thread: Logging (a line without the source prefix),
// StatusChange (stONLINE when a client connects, stOFFLINE when one disconnects) and Telegram.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"
#include "service/core/telegrams/radio_telegram.h"
#include "service/receivers/server_limits/client_shares.h"
#include "service/receivers/server_limits/listen_address.h"
#include "service/receivers/server_limits/per_address.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

class QThread;
class TPipelineContext;

class TCULTThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    // instance: 1 to 3. The log level is the context's debug level at creation.
    TCULTThread(TPipelineContext& context, int instance, const QString& ip, int port, TRadioStatusRules rules,
                QObject* parent = nullptr);
    ~TCULTThread() override;

    static constexpr int RetryIntervalMs = 20000;
    static constexpr int max_connections = 8;
    static constexpr int max_per_address = per_address_cap(max_connections);
    static constexpr std::chrono::milliseconds default_idle_limit{10 * 60'000};

    // Set before start(): a client that has sent nothing for this long is closed.
    std::chrono::milliseconds idle_limit = default_idle_limit;
    // Set before start(): the pause between attempts to listen (or to resolve [cult] ip).
    std::chrono::milliseconds retry_interval{RetryIntervalMs};
    // Set before start() by tests: the clock of the clients' idle times, the name resolver (empty:
    // the system's).
    TClientClock client_clock;
    THostResolver resolver;

    // --- TReceiver: "CULTThread", "CULTThread2", "CULTThread3" ---
    QString name() const override;
    // Starts the server's thread, which starts listening.
    void start() override;
    // Stops listening, closes every connection and ends the thread ("DoTerminate").
    void stop() override;
    // stONLINE while a client is connected.
    TServiceStatus status() const override;

    const QString& IP() const { return ip_; }
    int Port() const { return port_; }
    int Logging_Level() const { return logging_level_; }

    class Listener;

signals:
    void Logging(const QString& text);
    void StatusChange(TServiceStatus status);
    void Telegram(const TRadioTelegram& telegram);

private:
    friend class Listener;
    void log(const QString& text) { emit Logging(text); }
    // The data event of one telegram, in the server's thread.
    void data(const QString& telegram);
    void client_count_changed(int delta);

    TPipelineContext& context_;
    const int instance_;
    const QString ip_;
    const int port_;
    const int logging_level_;
    const TRadioStatusRules rules_;
    std::unique_ptr<QThread> thread_;
    Listener* listener_ = nullptr; // lives in thread_, deleted as it ends
    std::atomic<int> clients_{0};
};
