/*
 * Downloads one URL into a target file through libcurl, writing the body into a QSaveFile that is
 * committed only after a transfer with status below 400. Any failure cancels the save, so an
 * earlier file of that name stays as it was. The write callback caps the size and records write
 * failures, and the progress callback polls the caller's abort flag; either one ends the transfer.
 * The result carries the status and a message taken from the file, the status or curl, in that
 * order.
 */
#include "updater/file_download.h"

#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

// Upper bound for one archive.
constexpr qint64 kMaxFileBytes = qint64(2) * 1024 * 1024 * 1024;

// Lets the unique_ptr free the curl handle on every return path.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// Shared by write_body and download_file: written counts accepted bytes, and failed tells the
// error branch that the write ended the transfer.
struct Sink {
    QSaveFile* file;
    qint64 written = 0;
    bool failed = false;
};

size_t write_body(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<Sink*>(userdata);
    const qint64 bytes = qint64(size * count);
    // A chunk that would pass 2 GiB is refused whole: with 2 GiB minus 10 bytes written, a 16-byte
    // chunk fails.
    if (sink->written + bytes > kMaxFileBytes || sink->file->write(data, bytes) != bytes) {
        sink->failed = true;
        return 0; // ends the transfer with a write error
    }
    sink->written += bytes;
    return size_t(bytes);
}

// A nonzero return makes curl abort; the callback runs during the transfer because NOPROGRESS is
// set to 0 below.
int check_abort(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(userdata)->load() ? 1 : 0;
}

} // namespace

TDownloadResult download_file(const QString& url, const QString& target, const TBVHTTP_Settings& settings,
                              const QString& ca_file, const std::atomic<bool>& abort) {
    TDownloadResult result;
    // QSaveFile writes to a temporary file and replaces target only on commit.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }
    CURL* h = easy.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    const QByteArray url_bytes = url.toUtf8();
    const bool tls = QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    Sink sink{&file};

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, url_bytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // A download that starts over https may be redirected only to https; one that starts over http
    // may move to either.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, tls ? "https" : "http,https");
    // Keeps libcurl from using signals, as it runs in the worker thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers,
                                                                                  curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    // Values of zero or below fall back to 10 seconds.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT,
                     long(settings.connecttimeout > 0 ? settings.connecttimeout : 10));
    // With these two, readtimeout is a stall limit: a transfer slower than 1 byte per second for
    // that many seconds is aborted, however long the whole download takes.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(settings.readtimeout > 0 ? settings.readtimeout : 10));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca_bytes = ca_file.toLocal8Bit();
    if (!ca_file.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca_bytes.constData());

    // The proxy comes from the settings only, never from the environment.
    const QByteArray proxy =
        settings.proxy_server.isEmpty()
            ? QByteArray()
            : (settings.proxy_server + QLatin1Char(':') + QString::number(settings.proxy_port)).toUtf8();
    const QByteArray proxy_user = settings.proxy_username.toUtf8();
    const QByteArray proxy_password = settings.proxy_password.toUtf8();
    // Setting an empty string, rather than leaving the option unset, is what turns off curl's
    // proxy lookup in the environment.
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.isEmpty() ? "" : proxy.constData());
    if (!proxy.isEmpty() && !settings.proxy_username.isEmpty())
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy_user.constData());
    if (!proxy.isEmpty() && !settings.proxy_password.isEmpty())
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy_password.constData());

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, check_abort);
    // The cast only fits the void* slot; check_abort only loads the flag.
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort));
    // A reply of 400 or above is a failure before its body is saved.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);

    const CURLcode code = curl_easy_perform(h);
    // With no reply at all, curl reports status 0 and the message comes from curl.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK || result.status >= 400) {
        file.cancelWriting();
        // A size-cap refusal leaves no file error and falls through to curl's message; a 404 gives
        // "HTTP/1.1 404", which the tests check for the status.
        if (sink.failed && file.error() != QFileDevice::NoError)
            result.error = file.errorString();
        else if (result.status >= 400)
            result.error = QStringLiteral("HTTP/1.1 %1").arg(result.status);
        else
            result.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(code));
        return result;
    }
    // Commit can still fail when the target is replaced; the target then stays as before.
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
