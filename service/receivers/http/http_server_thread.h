#pragma once
// The status web page: one HTML page with the receivers that run and the service's event list,
// kept current in open pages over a WebSocket on the same port. The flags and states live in the
// server's thread: every status change and every web-log notification, from whichever thread,
// is handed to that thread, which stores it and pushes the fresh receiver list or event table
// to every WebSocket client. The table is made only while a client is connected, and once for all
// the entries added before the server's thread gets to it (each push carries the whole table).
//
// THTTPServerThread is the receiver the service starts and stops; TStatusPage is the page itself,
// shared with the receivers' status handlers, which stay safe to call after the stop (they do
// nothing then).

#include "service/core/receiver.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/server_limits/client_shares.h"

#include <QHostAddress>
#include <atomic>
#include <functional>
#include <memory>

class THttpServer;
class TWebLogList;
struct THttpRequest;
struct THttpResponse;

class TStatusPage : public std::enable_shared_from_this<TStatusPage> {
public:
    using LogFn = std::function<void(const QString&)>;

    // list: the web-log list, which outlives the page; LoggingData: the page's log route.
    // client_clock: of the WebSocket clients' idle times (client_shares.h); empty for the steady clock.
    TStatusPage(quint16 port, const TWebLogList& list, int debuglevel, LogFn LoggingData,
                QHostAddress address = QHostAddress(QHostAddress::Any), TClientClock client_clock = {});
    ~TStatusPage();

    void start();
    void stop();
    bool listening() const;
    quint16 port() const; // the port listened on, 0 while not listening
    // The address listened on as bound (while not listening, the one the page tries).
    QHostAddress address() const;

    // From any thread: shows the entry (or hides it) on the page.
    void set_flag(TPageEntry entry, bool shown);
    // From any thread: the entry's new state; the receiver list is pushed.
    void service_status_change(TPageEntry entry, TServiceStatus status);
    // From any thread: the modem's state and signal quality.
    void service_gsm_modem_status_change(TServiceStatus status, TGSMQualityStatus quality);
    // From any thread: a web-log entry was added; the event table is pushed.
    void weblog_change();

    // The handler of one receiver's StatusChange; it does nothing once the page is gone. The
    // page must be held by a shared_ptr.
    std::function<void(TServiceStatus)> status_handler(TPageEntry entry);

private:
    THttpResponse request(const THttpRequest& request, const QString& peer);
    void push_services();
    void push_table();
    void log(const QString& text) const;

    const TWebLogList& list_;
    const int debuglevel_;
    const LogFn log_;
    TStatusPageState state_;                      // the server's thread only
    std::atomic<bool> table_push_pending_{false}; // a table push is queued to the server's thread
    std::unique_ptr<THttpServer> server_;
};

class THTTPServerThread : public TReceiver {
public:
    explicit THTTPServerThread(std::shared_ptr<TStatusPage> page) : page_(std::move(page)) {}
    QString name() const override { return QStringLiteral("HTTPServerThread"); }
    void start() override;
    void stop() override;
    TServiceStatus status() const override;
    const TStatusPage& page() const { return *page_; }

private:
    std::shared_ptr<TStatusPage> page_;
};
