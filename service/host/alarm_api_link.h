#pragma once
// The service's link to its alarm-API client: the client (created in the first stretch of the
// start, ended among the last workers at the stop), its settings and events, and the send timer
// that hands one queued request per tick to the client's own thread. The main thread never waits
// for a request; the next request is handed over once the client has finished the last one (with
// all its attempts and pauses). The service owns this object and lives as long.

#include <QTimer>
#include <memory>

class TBVWinService;
class TBV_HTTPThread;
struct TBVHTTP_Settings;

class TAlarmApiLink {
public:
    explicit TAlarmApiLink(TBVWinService& service);
    ~TAlarmApiLink();
    TAlarmApiLink(const TAlarmApiLink&) = delete;
    TAlarmApiLink& operator=(const TAlarmApiLink&) = delete;

    std::unique_ptr<TBV_HTTPThread> BVHTTPThread;
    // The send timer (100 ms once the start has run), in the main thread.
    QTimer tmr_queue_http;

    void create_http_thread();
    // Hands the head of BVHTTP_Queue to the client when it is idle.
    void tmr_queue_httpTimer();
    // The traffic and proxy settings that the client is created with.
    TBVHTTP_Settings set_ini_to_http();
    bool check_ssl_libraries(); // libcurl built with TLS support

private:
    TBVWinService& svc_;
};
