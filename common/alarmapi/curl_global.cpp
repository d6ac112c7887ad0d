/*
 * Ties libcurl's global init and cleanup to the lifetime of one guard object.
 */
#include "common/alarmapi/curl_global.h"

#include <curl/curl.h>

TCurlGlobal::TCurlGlobal() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

TCurlGlobal::~TCurlGlobal() {
    curl_global_cleanup();
}
