#include "common/alarmapi/bvhttp_variant_lines.h"

#include "common/http/curl_post.h"

void log_transfer_lines(TBVHTTP_Variant variant, int debug_level, const TCurlPostResult& result,
                        const std::function<void(const QString&)>& log) {
    if (variant != TBVHTTP_Variant::Admin || !log)
        return;
    if (result.status == 0) {
        log(QStringLiteral("!!! NetHTTPClientRequestError:") + result.error);
        log(QStringLiteral("!! NetHTTP, kein Ergebnis"));
        return;
    }
    if (debug_level <= 5)
        return;
    if (result.status == 401 || result.status == 407)
        log(QStringLiteral("NetHTTPClientAuthEvent"));
    log(QStringLiteral("NetHTTPClientSendData OK"));
    log(QStringLiteral("NetHTTPClientReceiveData OK"));
    log(QStringLiteral("NetHTTPClientRequestCompleted OK"));
}

QString send_failure_line(TBVHTTP_Variant variant, const QString& message) {
    return (variant == TBVHTTP_Variant::Admin ? QStringLiteral("!!! Exception DoHTTPsend:[%1]")
                                              : QStringLiteral("Fehler DoHTTPsend:[%1]"))
        .arg(message);
}

QString sms_handler_failure_line(TBVHTTP_Variant variant, const QString& message) {
    return (variant == TBVHTTP_Variant::Admin ? QStringLiteral("!!! Exception:[")
                                              : QStringLiteral("Fehler:[")) +
           message + QLatin1Char(']');
}
