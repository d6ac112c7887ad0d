/*
 * Builds the log lines in which the two client variants differ. Only the Admin variant writes
 * transfer lines, and its failure lines start with "!!! Exception" where the other variant's start
 * with "Fehler". log_transfer_lines passes each line to the caller's callback and uses
 * certificate_lines to check the debug level.
 */
#include "common/alarmapi/bvhttp_variant_lines.h"

#include "common/http/curl_post.h"

bool certificate_lines(TBVHTTP_Variant variant, int debug_level) {
    return variant == TBVHTTP_Variant::Admin && debug_level > 5;
}

void log_transfer_lines(TBVHTTP_Variant variant, int debug_level, const TCurlPostResult& result,
                        const std::function<void(const QString&)>& log) {
    // With the other variant or a null callback nothing is written, not even the error lines.
    if (variant != TBVHTTP_Variant::Admin || !log)
        return;
    if (certificate_lines(variant, debug_level)) {
        if (result.client_certificate_requested)
            log(QStringLiteral("NetHTTPClientNeedClientCertificate"));
        if (!result.server_certificate.isEmpty())
            log(QStringLiteral("NetHTTPClientValidateServerCertificate Name:") + result.server_certificate +
                QStringLiteral(" Ablauf: ") +
                result.server_certificate_expiry.toLocalTime().toString(
                    QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    }
    // Status 0 means no reply arrived, so the exception line and the progress lines below are
    // skipped.
    if (result.status == 0) {
        log(QStringLiteral("!!! NetHTTPClientRequestError:") + result.error);
        log(QStringLiteral("!! NetHTTP, kein Ergebnis"));
        return;
    }
    // A reply began but did not come whole (broken off, no further byte in time).
    if (!result.ok && result.status < 400)
        log(QStringLiteral("!!! NetHTTPClientRequestException:") + result.error);
    // Above debug level 5 the progress lines follow even a failed reply; a 401, for example, logs
    // the auth event, then send, receive and completion.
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

QString sms_step_failure_line(TBVHTTP_Variant variant, const QString& message) {
    // Only the Admin variant names the step DoHTTPsend2; the other variant writes the same line as
    // a failing handler.
    return variant == TBVHTTP_Variant::Admin ? QStringLiteral("!!! Exception DoHTTPsend2:[%1]").arg(message)
                                             : sms_handler_failure_line(variant, message);
}
