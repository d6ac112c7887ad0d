#pragma once
// The one place that builds libcurl requests: the alarm-API client's JSON POST, the HTTP calls
// of action items, the updater's update request and file download. The program holds a TCurlGlobal
// (common/http/curl_global.h) while it sends.

#include "common/http/bvhttp_settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

struct TCurlPostResult {
    bool ok = false;           // a reply with a status below 400 was received
    long status = 0;           // HTTP status of the reply, 0 when none arrived
    QByteArray reply;          // body of the reply
    QString error;             // why the attempt failed
    bool request_sent = false; // the whole request (head and body) went out
    // When the request asked for it and opened a new TLS connection: the server certificate's
    // name (its subject's common name, else the whole subject) and its expiry (UTC).
    QString server_certificate;
    QDateTime server_certificate_expiry;
    // The server asked for a client certificate during the handshake (none was sent).
    bool client_certificate_requested = false;
};

// One request. It speaks TLS 1.2 or newer and takes no proxy from the environment. Unless it asks
// for keep-alive it opens a connection of its own and closes it.
struct TCurlRequest {
    QByteArray method = "GET"; // "GET" or "POST" (any other verb is sent as a custom request)
    QString url;
    QList<QByteArray> headers{}; // "Name: value", for this request only
    QByteArray body{};           // sent with every method but GET
    bool verify_certificates = true;
    QString ca_file{}; // a further CA file to trust, when not empty
    int connect_timeout_seconds = 10;
    int idle_timeout_seconds = 10; // the transfer ends when nothing arrives for this long
    QString proxy{};               // "host:port"; empty: no proxy
    QString proxy_username{};
    QString proxy_password{};
    // Redirects followed at the most (0: none); from an https URL only to https URLs. A POST
    // stays a POST with its body across 307 and 308; across 301 and 302 too when keep_post_on_redirect
    // is set (a 303 always goes on as a GET).
    long max_redirects = 0;
    bool keep_post_on_redirect = false;
    // Fill the result's server certificate when the request opens a new TLS connection.
    bool certificate_info = false;
    // Keep the connection for the next request of the same session (and reuse a kept one).
    bool keep_alive = false;
    // When above 0: the attempt fails when no byte of the reply has arrived this many seconds after
    // the request was sent (connecting has its own limit).
    int first_byte_timeout_seconds = 0;
    // When set, the body of a reply below 400 goes here instead of the result's reply, as it
    // arrives; false ends the transfer. A reply of 400 or above ends it before its body.
    std::function<bool(const char* data, qsizetype size)> body_sink{};
};

// One libcurl handle kept from one request to the next of one thread: its kept connections, its
// DNS cache and its loaded CA store serve the following requests. Belongs to one thread at a time.
class TCurlSession {
public:
    TCurlSession();
    ~TCurlSession();
    TCurlSession(const TCurlSession&) = delete;
    TCurlSession& operator=(const TCurlSession&) = delete;
    void* handle() const { return easy_; }

private:
    void* easy_ = nullptr;
};

// A request with the connect time-out, the idle time-out (idle_default seconds when the settings
// give none) and the proxy of the settings, certificates checked. ca_file, when not empty, is a
// further CA file to trust.
TCurlRequest settings_request(const TBVHTTP_Settings& settings, const QString& ca_file, int idle_default);

// Runs the request; a set abort flag ends the transfer. With a session the request runs on its
// handle; without one on a handle of its own.
TCurlPostResult curl_request(const TCurlRequest& request, const std::atomic<bool>& abort,
                             TCurlSession* session = nullptr);

// The alarm-API client's POST of one attempt: the JSON body with the time-outs, TLS and proxy of
// the settings, certificates checked (ca_file, when not empty, a further CA file to trust), the
// connection kept, the read time-out of the settings as the first-byte limit too, and the request's
// X-Request-Id when given.
TCurlRequest alarm_api_post(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                            const QString& ca_file, const QString& request_id);

// The updater's update request: the JSON body POSTed to the URL with the time-outs, TLS and proxy of
// the settings, certificates checked (ca_file, when not empty, a further CA file to trust), the
// headers Cache-Control "no-cache", Accept "text/javascript", Content-Type "application/json" and
// Content-Encoding "utf-8", and up to 5 redirects followed with the POST kept (a 303 excepted).
TCurlPostResult curl_post_json(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                               const QString& ca_file, const std::atomic<bool>& abort);
