#pragma once
// What the alarm-API client and the file download over the HTTP transport need of the station's
// settings ([traffic], [proxy], [debug]), handed to them as plain values.

#include "common/http/bvhttp_variant.h"

#include <QString>
#include <array>

struct TBVHTTP_Settings {
    // Full URLs of the four host pairs: plain (http) and TLS (https), path "/api/custom/?".
    std::array<QString, 4> plain_urls = builtin_plain_urls();
    std::array<QString, 4> tls_urls = builtin_tls_urls();
    QString url;             // [traffic] url: when set, every attempt posts here
    bool use_ssl = true;     // false: the plain URL of each pair
    int connecttimeout = 10; // seconds
    // Seconds without any data before an attempt fails, the wait for the reply's first byte too.
    int readtimeout = 50;
    int retries = 5;       // attempts per request (at least one is always made)
    int retry_seconds = 3; // pause between two attempts
    // Seconds from the end of a request's delay during which it goes on being tried once its
    // attempts ran out; 0: it is given up after its attempts.
    int max_age_seconds = 0;
    QString proxy_server;
    int proxy_port = 0;
    QString proxy_username;
    QString proxy_password;
    int debug_level = 0;
    // Whose client this is: the service's or the administration program's (its lines, its
    // reply reading, its ResetData).
    TBVHTTP_Variant variant = TBVHTTP_Variant::Service;

    // The pause before the n-th later attempt (n from 1): 3 pauses between attempts each time
    // (30 s with 10-second pauses), so an alarm reaches the API at most that long after it
    // answers again.
    int later_pause_seconds(int n) const;

    static std::array<QString, 4> builtin_plain_urls();
    static std::array<QString, 4> builtin_tls_urls();
};

// The URL of one host with the alarm API's path.
QString bvhttp_api_url(const QString& scheme, const QString& host);
// The build's host of pair `pair` (0 to 3).
QString bvhttp_builtin_host(int pair);
