#pragma once
// FNetHTTPClient, the administration program's one HTTP client of its alarm-API requests: synchronous, JSON
// in UTF-8, certificates checked against the system store (BVWINS_CA_FILE adds a CA file), TLS 1.2 or newer,
// the proxy of [proxy] and nothing from the environment. A reply of status 400 or above is a failure.

#include <QByteArray>
#include <QString>

#include <functional>

struct TProxySettings;

class TNetHTTPClient {
public:
    using TLog = std::function<void(const QString& line)>;

    struct TResult {
        bool ok = false;
        long status = 0; // 0: no reply arrived
        QByteArray body;
        QString error;
    };

    // Logs "Proxy:[host:port]", then "Proxy-User:[..]" and "Proxy-Password set!" when a proxy is
    // set (the password itself never).
    TNetHTTPClient(const TProxySettings& proxy, TLog log);

    // POSTs body as "application/json" to url. A transfer that fails (no connection, a certificate
    // not trusted, no (whole) reply in time) writes "!!! NetHTTP Exception: [..]", a reply of status
    // 400 or above "!!! NetHTTP Error: [..]". Above debug level 1, a new TLS connection writes
    // "NetHTTP ValidateServerCertificate: [<certificate's name>]" once its certificate was checked.
    TResult post_json(const QString& url, const QByteArray& body) const;

    int connect_timeout_seconds = 10;
    int idle_timeout_seconds = 30;
    int debug_level = 0; // [debug] level

private:
    QString proxy_;
    QString proxy_username_;
    QString proxy_password_;
    QString ca_file_;
    TLog log_;
};
