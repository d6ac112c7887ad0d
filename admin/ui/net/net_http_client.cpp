/*
 * Wraps one curl POST for JSON bodies and classifies its outcome for the log. The proxy settings
 * and an optional CA file are taken once, at construction. post_json fills a TCurlRequest from the
 * client's fields and runs curl_request with a cancel flag that never turns true. It then turns
 * the reply into a TResult, telling a transfer failure and an HTTP error status apart by the
 * status code.
 */
#include "admin/ui/net/net_http_client.h"

#include "common/http/curl_post.h"
#include "common/settings/settings_records.h"

#include <atomic>

TNetHTTPClient::TNetHTTPClient(const TProxySettings& proxy, TLog log)
    : ca_file_(qEnvironmentVariable("BVWINS_CA_FILE")), log_(std::move(log)) {
    // With no server, every proxy field stays empty and requests go without a proxy setting.
    if (proxy.server.isEmpty())
        return;
    // For example, server "proxy" with port 8080 gives "proxy:8080".
    proxy_ = QStringLiteral("%1:%2").arg(proxy.server).arg(proxy.port);
    proxy_username_ = proxy.username;
    proxy_password_ = proxy.password;
    log_(QStringLiteral("Proxy:[%1]").arg(proxy_));
    if (!proxy.username.isEmpty())
        log_(QStringLiteral("Proxy-User:[%1]").arg(proxy.username));
    if (!proxy.password.isEmpty())
        log_(QStringLiteral("Proxy-Password set!"));
}

TNetHTTPClient::TResult TNetHTTPClient::post_json(const QString& url, const QByteArray& body) const {
    TCurlRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {"Content-Type: application/json", "Accept-Charset: utf-8"};
    request.body = body;
    request.ca_file = ca_file_;
    request.connect_timeout_seconds = connect_timeout_seconds;
    request.idle_timeout_seconds = idle_timeout_seconds;
    request.proxy = proxy_;
    request.proxy_username = proxy_username_;
    request.proxy_password = proxy_password_;
    // Certificate details are requested only above debug level 1, so the log line below appears
    // only then.
    request.certificate_info = debug_level > 1;
    // Nothing ever sets this flag, so the request runs until curl ends it by success, error or
    // timeout.
    const std::atomic<bool> never{false};
    const TCurlPostResult reply = curl_request(request, never);
    if (!reply.server_certificate.isEmpty())
        log_(QStringLiteral("NetHTTP ValidateServerCertificate: [%1]").arg(reply.server_certificate));
    TResult result{reply.ok, reply.status, reply.reply, reply.error};
    if (result.ok)
        return result;
    // A status below 400, for example 0 when no reply arrived, counts as a failed transfer rather
    // than an HTTP error.
    if (result.status < 400) {
        // The transfer itself failed: no connection, no trusted certificate, no (whole) reply.
        if (result.error.isEmpty())
            result.error = QStringLiteral("keine Antwort");
        log_(QStringLiteral("!!! NetHTTP Exception: [%1]").arg(result.error));
        return result;
    }
    if (result.error.isEmpty())
        result.error = QStringLiteral("HTTP %1").arg(result.status);
    log_(QStringLiteral("!!! NetHTTP Error: [%1]").arg(result.error));
    return result;
}
