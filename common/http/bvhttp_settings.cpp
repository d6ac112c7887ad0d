/*
 * Builds the alarm API's built-in URLs from four host names fixed at build time by the
 * BVWINS_API_HOST_n macros, with placeholders when a build defines none.
 */
#include "common/http/bvhttp_settings.h"

#ifndef BVWINS_API_HOST_0
#define BVWINS_API_HOST_0 "api0.alarm-api.invalid"
#endif
#ifndef BVWINS_API_HOST_1
#define BVWINS_API_HOST_1 "api1.alarm-api.invalid"
#endif
#ifndef BVWINS_API_HOST_2
#define BVWINS_API_HOST_2 "api2.alarm-api.invalid"
#endif
#ifndef BVWINS_API_HOST_3
#define BVWINS_API_HOST_3 "api3.alarm-api.invalid"
#endif

namespace {

const std::array<const char*, 4> kHosts = {BVWINS_API_HOST_0, BVWINS_API_HOST_1, BVWINS_API_HOST_2,
                                           BVWINS_API_HOST_3};

std::array<QString, 4> builtin_urls(const QString& scheme) {
    std::array<QString, 4> urls;
    for (size_t i = 0; i < kHosts.size(); ++i)
        urls[i] = bvhttp_api_url(scheme, QString::fromUtf8(kHosts[i]));
    return urls;
}

} // namespace

QString bvhttp_builtin_host(int pair) {
    // at() throws std::out_of_range for a pair outside 0 to 3.
    return QString::fromUtf8(kHosts.at(size_t(pair)));
}

QString bvhttp_api_url(const QString& scheme, const QString& host) {
    return scheme + QStringLiteral("://") + host + QStringLiteral("/api/custom/?");
}

int TBVHTTP_Settings::later_pause_seconds(int) const {
    // The argument is unused: every later pause is three retry pauses, which is 9 s with the
    // default 3. A non-positive retry_seconds counts as 1, which gives 3 s.
    return 3 * (retry_seconds > 0 ? retry_seconds : 1);
}

std::array<QString, 4> TBVHTTP_Settings::builtin_plain_urls() {
    return builtin_urls(QStringLiteral("http"));
}

std::array<QString, 4> TBVHTTP_Settings::builtin_tls_urls() {
    return builtin_urls(QStringLiteral("https"));
}
