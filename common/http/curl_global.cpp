/*
 * Ties libcurl's global init and cleanup to this object's lifetime and publishes the shared TLS
 * store in between.
 */
#include "common/http/curl_global.h"

#include "common/http/curl_tls_share.h"

#include <curl/curl.h>

TCurlGlobal::TCurlGlobal() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    tls_ = std::make_unique<TCurlTlsShare>();
    TCurlTlsShare::set_current(tls_.get());
}

TCurlGlobal::~TCurlGlobal() {
    TCurlTlsShare::set_current(nullptr);
    tls_.reset();
    curl_global_cleanup();
}
