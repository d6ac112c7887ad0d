/*
 * Runs one HTTP request through libcurl's easy interface and turns its outcome into a
 * TCurlPostResult. `curl_request` sets up a handle from a TCurlRequest, reusing a TCurlSession's
 * handle when one is given, and applies the program's shared TLS store when there is one. It
 * installs callbacks that collect the reply or stream it to a sink, watch the abort flag and a
 * first-byte deadline, and note header bytes. `settings_request` fills timeouts and proxy from
 * TBVHTTP_Settings; `json_post`, `curl_post_json` and `alarm_api_post` add method, headers and
 * redirects for their kinds of posts.
 */
#include "common/http/curl_post.h"

#include "common/http/curl_tls_share.h"
#include "common/http/tls_client_certificate.h"

#include <QRegularExpression>
#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace {

// Upper bound for a reply body; the alarm API answers with small JSON objects and file lists.
constexpr qsizetype kMaxReplyBytes = 64 * 1024 * 1024;

// These deleters let unique_ptr free the handle curl_request owns and the header list on every
// return path.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl calls this for each piece of the body; returning fewer bytes than given makes the
// transfer fail with CURLE_WRITE_ERROR. Example: 63 MiB held plus a 2 MiB piece passes the 64 MiB
// bound and stops the transfer.
size_t write_reply(char* data, size_t size, size_t count, void* userdata) {
    auto* reply = static_cast<QByteArray*>(userdata);
    const size_t bytes = size * count;
    if (reply->size() + qsizetype(bytes) > kMaxReplyBytes)
        return 0; // ends the transfer with a write error
    reply->append(data, qsizetype(bytes));
    return bytes;
}

// When the sink returns false, the download stops the same way.
size_t write_sink(char* data, size_t size, size_t count, void* userdata) {
    const auto* sink = static_cast<const std::function<bool(const char*, qsizetype)>*>(userdata);
    const size_t bytes = size * count;
    return (*sink)(data, qsizetype(bytes)) ? bytes : 0; // 0 ends the transfer with a write error
}

// What the progress callback watches of one transfer.
struct TransferWatch {
    CURL* easy = nullptr;
    const std::atomic<bool>* abort = nullptr;
    int first_byte_ms = 0; // 0: no first-byte limit
    // Set by header_seen: any header line counts as the reply's first byte.
    bool got_byte = false;
    // Tells curl_request that the abort came from the deadline and not from the abort flag.
    bool first_byte_missed = false;
    std::chrono::steady_clock::time_point sent_at{};
    // sent_at holds a time only once sent is true.
    bool sent = false;
};

size_t header_seen(char*, size_t size, size_t count, void* userdata) {
    static_cast<TransferWatch*>(userdata)->got_byte = true;
    return size * count;
}

// Progress callback: a non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK. The
// abort flag is checked on every call; the first-byte deadline only applies while no header has
// arrived.
int check_abort(void* userdata, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* watch = static_cast<TransferWatch*>(userdata);
    if (watch->abort->load())
        return 1;
    if (watch->first_byte_ms <= 0 || watch->got_byte)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (!watch->sent) {
        // The clock starts once the connection is up and the request body is out.
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(watch->easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        // A pretransfer time above 0 means connection and TLS setup are done, and ulnow >= ultotal
        // means the body is out (0 >= 0 for a GET).
        if (pretransfer > 0 && ulnow >= ultotal) {
            watch->sent = true;
            watch->sent_at = now;
        }
        return 0;
    }
    // Example: with a 50 s limit, a body that is out at time t and no header by t + 50 s ends the
    // transfer.
    if (now - watch->sent_at > std::chrono::milliseconds(watch->first_byte_ms)) {
        watch->first_byte_missed = true;
        return 1;
    }
    return 0;
}

// Only the answer to a request for a client certificate, for a connection whose CA store libcurl
// loads itself.
CURLcode answer_only(CURL*, void* ssl_ctx, void*) {
    answer_client_certificate_requests(ssl_ctx);
    return CURLE_OK;
}

// "Jan  2 03:04:05 2027 GMT", as libcurl's certificate information gives a date with OpenSSL.
QDateTime certificate_date(const QByteArray& text) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The fields used are month name, day, time and year: the example above becomes 2027-01-02
    // 03:04:05 UTC, and the trailing zone is ignored.
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() < 4)
        return {};
    int month = 0;
    // An unknown month name leaves month at 12, which the check below rejects.
    while (month < 12 && parts[0] != months[month])
        ++month;
    const QTime time = QTime::fromString(QString::fromLatin1(parts[2]), QStringLiteral("HH:mm:ss"));
    const QDate date(parts[3].toInt(), month + 1, parts[1].toInt());
    // Any unreadable part gives an invalid QDateTime.
    if (month == 12 || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// The server certificate (the chain's first) of the connection the transfer opened, if any.
void read_certificate(CURL* h, TCurlPostResult& result) {
    curl_certinfo* info = nullptr;
    // Certificate information exists only with CURLOPT_CERTINFO set and a TLS connection made;
    // otherwise result stays unchanged.
    if (curl_easy_getinfo(h, CURLINFO_CERTINFO, &info) != CURLE_OK || !info || info->num_of_certs < 1)
        return;
    QString subject;
    for (const curl_slist* field = info->certinfo[0]; field; field = field->next) {
        const QByteArray line(field->data);
        // Each field comes as "Name:value"; mid(8) and mid(12) skip "Subject:" and "Expire date:".
        if (line.startsWith("Subject:"))
            subject = QString::fromUtf8(line.mid(8)).trimmed();
        else if (line.startsWith("Expire date:"))
            result.server_certificate_expiry = certificate_date(line.mid(12));
    }
    // Finds the CN in either the comma form (CN = host, O = x) or the slash form (/O=x/CN=host); a
    // subject without one is kept whole.
    static const QRegularExpression common_name(QStringLiteral("(?:^|[,/]\\s*)CN\\s*=\\s*([^,/]+)"));
    const QRegularExpressionMatch match = common_name.match(subject);
    result.server_certificate = match.hasMatch() ? match.captured(1).trimmed() : subject;
}

} // namespace

// easy_ is null when curl_easy_init fails; a session with a null handle makes curl_request use a
// handle of its own.
TCurlSession::TCurlSession() : easy_(curl_easy_init()) {}

TCurlSession::~TCurlSession() {
    if (easy_)
        curl_easy_cleanup(static_cast<CURL*>(easy_));
}

TCurlPostResult curl_request(const TCurlRequest& request, const std::atomic<bool>& abort,
                             TCurlSession* session) {
    TCurlPostResult result;
    // An abort flag that is already set means no handle is made and nothing is sent.
    if (abort.load()) {
        result.error = QStringLiteral("aborted");
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> own;
    CURL* h = nullptr;
    // A session's handle keeps its connection pool between requests, which keep_alive relies on.
    if (session && session->handle()) {
        h = static_cast<CURL*>(session->handle());
        // Every option of the last request goes; its connections and caches stay.
        curl_easy_reset(h);
    } else {
        // This handle is freed by `own` when the function returns.
        own.reset(curl_easy_init());
        h = own.get();
    }
    if (!h) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }
    // libcurl writes its error text here during perform, so the buffer must outlive the transfer.
    char errbuf[CURL_ERROR_SIZE] = {};

    curl_slist* raw_headers = nullptr;
    for (const QByteArray& header : request.headers)
        raw_headers = curl_slist_append(raw_headers, header.constData());
    // No "Expect: 100-continue" round trip before a body.
    raw_headers = curl_slist_append(raw_headers, "Expect:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw_headers);

    // The body is not copied by libcurl (POSTFIELDS), so request.body must stay alive until
    // perform ends.
    const QByteArray url_bytes = request.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, url_bytes.constData());
    // Only http and https are allowed, for the first request too.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.max_redirects > 0) {
        const bool tls = request.url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, request.max_redirects);
        // A start over TLS may be redirected to https only; a plain start may go to either scheme.
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, tls ? "https" : "http,https");
        // Without POSTREDIR, libcurl turns a POST into a GET after a 301 or 302.
        if (request.keep_post_on_redirect)
            curl_easy_setopt(h, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
    } else {
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    }
    // Timeouts work without signals, which a program with several threads needs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // Any other method keeps the body and sends its own verb.
        if (request.method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Without keep_alive, each request opens a new connection and closes it afterwards.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, request.keep_alive ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, request.keep_alive ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(request.connect_timeout_seconds));
    // The transfer fails when it runs below 1 byte per second for idle_timeout_seconds, in effect
    // that many seconds without data.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(request.idle_timeout_seconds));
    // TLS 1.2 is the lowest version allowed.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, request.verify_certificates ? 1L : 0L);
    // The value 2 checks the host name against the certificate; with verification off, both checks
    // are 0.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, request.verify_certificates ? 2L : 0L);
    // The CA store read once and the TLS sessions of the program (curl_tls_share.h); without them
    // libcurl reads the CAs for each new connection.
    TCurlTlsShare* tls = TCurlTlsShare::current();
    const QByteArray ca_bytes = request.ca_file.toLocal8Bit();
    // When the shared store applies, ca_file is not set on the handle here.
    const bool shared = tls && tls->apply(h, request.ca_file, request.verify_certificates);
    if (!shared && !request.ca_file.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca_bytes.constData());
    // The shared store's context hook answers a request for a client certificate; without it, this one.
    if (!(shared && request.verify_certificates))
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &answer_only);
    // Needed so that read_certificate finds the server certificate after the transfer.
    if (request.certificate_info)
        curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);

    // An empty proxy text switches proxies off, also those the environment names.
    const QByteArray proxy = request.proxy.toUtf8();
    const QByteArray proxy_user = request.proxy_username.toUtf8();
    const QByteArray proxy_password = request.proxy_password.toUtf8();
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    // Credentials are sent only when a proxy is set.
    if (!proxy.isEmpty() && !proxy_user.isEmpty())
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy_user.constData());
    if (!proxy.isEmpty() && !proxy_password.isEmpty())
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy_password.constData());

    if (request.body_sink) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_sink);
        curl_easy_setopt(h, CURLOPT_WRITEDATA,
                         const_cast<std::function<bool(const char*, qsizetype)>*>(&request.body_sink));
        // With a sink, a status of 400 or more fails the transfer before the error body reaches
        // the sink; the status check after perform reports it as "HTTP/1.1 n".
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_reply);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &result.reply);
    }
    TransferWatch watch;
    watch.easy = h;
    watch.abort = &abort;
    // Seconds become milliseconds; 0 leaves the deadline off.
    watch.first_byte_ms = request.first_byte_timeout_seconds * 1000;
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, header_seen);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &watch);
    // Progress callbacks are off by default; this turns on check_abort.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, check_abort);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);

    const CURLcode code = [&] {
        // The watch exists only for the duration of curl_easy_perform.
        const TClientCertificateWatch client_certificate(&result.client_certificate_requested);
        return curl_easy_perform(h);
    }();
    // Read after perform, when the connection's certificate is known.
    if (request.certificate_info)
        read_certificate(h, result);
    // status stays 0 when no reply arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    long head_bytes = 0;
    curl_off_t body_bytes = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &head_bytes);
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &body_bytes);
    // request_sent means the head went out and, except for a GET, the whole body too. Example: 150
    // bytes uploaded of a 200-byte body is not sent.
    result.request_sent =
        head_bytes > 0 && (request.method == "GET" || body_bytes >= curl_off_t(request.body.size()));
    // Checked first, since the deadline abort also shows up as CURLE_ABORTED_BY_CALLBACK.
    if (watch.first_byte_missed) {
        result.error = QStringLiteral("no reply within %1 seconds").arg(request.first_byte_timeout_seconds);
        return result;
    }
    // A reply that ends the transfer for its status says so by its status.
    if (code != CURLE_OK && !(code == CURLE_HTTP_RETURNED_ERROR && result.status >= 400)) {
        result.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
        return result;
    }
    // A 4xx or 5xx reply that came with CURLE_OK, without FAILONERROR, also fails here: 503 gives
    // "HTTP/1.1 503".
    if (result.status >= 400) {
        result.error = QStringLiteral("HTTP/1.1 %1").arg(result.status);
        return result;
    }
    result.ok = true;
    return result;
}

TCurlRequest settings_request(const TBVHTTP_Settings& settings, const QString& ca_file, int idle_default) {
    TCurlRequest request;
    // Requests built from the settings always verify certificates.
    request.verify_certificates = true;
    request.ca_file = ca_file;
    request.connect_timeout_seconds = settings.connecttimeout > 0 ? settings.connecttimeout : 10;
    // A readtimeout of 0 or less falls back to idle_default, 50 for the posts in this file.
    request.idle_timeout_seconds = settings.readtimeout > 0 ? settings.readtimeout : idle_default;
    // The proxy comes from the settings only, never from the environment.
    if (!settings.proxy_server.isEmpty()) {
        // Example: server "host" and port 8080 give "host:8080"; a port of 0 is written as ":0".
        request.proxy = settings.proxy_server + QLatin1Char(':') + QString::number(settings.proxy_port);
        request.proxy_username = settings.proxy_username;
        request.proxy_password = settings.proxy_password;
    }
    return request;
}

namespace {

TCurlRequest json_post(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                       const QString& ca_file) {
    TCurlRequest request = settings_request(settings, ca_file, 50);
    request.method = "POST";
    request.url = url;
    request.headers = {"Content-Type: application/json; charset=utf-8", "Accept: application/json",
                       "Accept-Charset: utf-8", "Cache-Control: no-cache", "Content-Encoding: utf-8"};
    request.body = body;
    return request;
}

} // namespace

TCurlPostResult curl_post_json(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                               const QString& ca_file, const std::atomic<bool>& abort) {
    // With no session, each call uses a new handle and, with "Connection: close", a new
    // connection. Up to 5 redirects are followed, and the POST is kept on them.
    TCurlRequest request = settings_request(settings, ca_file, 50);
    request.method = "POST";
    request.url = url;
    request.headers = {"Cache-Control: no-cache", "Accept: text/javascript", "Content-Type: application/json",
                       "Content-Encoding: utf-8", "Connection: close"};
    request.body = body;
    request.max_redirects = 5;
    request.keep_post_on_redirect = true;
    return curl_request(request, abort);
}

TCurlRequest alarm_api_post(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                            const QString& ca_file, const QString& request_id) {
    TCurlRequest request = json_post(url, body, settings, ca_file);
    // keep_alive lets a session's connection be reused. The first-byte deadline equals the idle
    // timeout taken from readtimeout.
    request.keep_alive = true;
    request.first_byte_timeout_seconds = request.idle_timeout_seconds;
    // The id is sent as Latin-1; an empty id sends no header.
    if (!request_id.isEmpty())
        request.headers << "X-Request-Id: " + request_id.toLatin1();
    return request;
}
