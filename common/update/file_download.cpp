/*
 * Streams a GET reply through the request's body sink into a QSaveFile and counts bytes against a
 * size cap. The file is committed only when the request reports success; otherwise the save is
 * cancelled.
 */
#include "common/update/file_download.h"

#include "common/http/curl_post.h"

#include <QSaveFile>

namespace {

// Upper bound for one archive.
constexpr qint64 kMaxFileBytes = qint64(2) * 1024 * 1024 * 1024;

} // namespace

TDownloadResult download_file(const QString& url, const QString& target, const TBVHTTP_Settings& settings,
                              const QString& ca_file, const std::atomic<bool>& abort) {
    TDownloadResult result;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    qint64 written = 0;
    bool write_failed = false;
    TCurlRequest request = settings_request(settings, ca_file, 10);
    request.method = "GET";
    request.url = url;
    request.headers = {"Cache-Control: no-cache"};
    request.max_redirects = 10;
    request.body_sink = [&](const char* data, qsizetype size) {
        // Returning false from the sink stops the transfer. The cap is checked before writing, so
        // none of the chunk that would cross 2 GiB is written.
        if (written + size > kMaxFileBytes || file.write(data, size) != size) {
            write_failed = true;
            return false;
        }
        written += size;
        return true;
    };

    const TCurlPostResult reply = curl_request(request, abort);
    result.status = reply.status;
    if (!reply.ok) {
        file.cancelWriting();
        // The file's error is reported only when the sink stopped on a failed write. Going over
        // the cap leaves the file without an error, so the request's own error is given instead.
        result.error =
            write_failed && file.error() != QFileDevice::NoError ? file.errorString() : reply.error;
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
