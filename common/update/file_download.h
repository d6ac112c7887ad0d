#pragma once
// One file fetched by HTTP(S) GET into a file, over libcurl. The target is written through a
// temporary file beside it and renamed over it only when the whole body arrived with a status
// below 400, so a failed download leaves nothing behind.
// The request is built by the shared libcurl request builder (common/http/curl_post.h).

#include "common/http/bvhttp_settings.h"

#include <QString>
#include <atomic>

struct TDownloadResult {
    bool ok = false;
    long status = 0; // HTTP status of the last reply, 0 when none arrived
    QString error;   // why the download failed
};

// Uses connecttimeout, readtimeout (seconds without data) and the proxy of settings. Redirects
// are followed, from an https URL only to https URLs. A set abort flag ends the transfer.
// ca_file, when not empty, is a further CA file to trust.
TDownloadResult download_file(const QString& url, const QString& target, const TBVHTTP_Settings& settings,
                              const QString& ca_file, const std::atomic<bool>& abort);
