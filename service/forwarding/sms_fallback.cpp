/*
 * Sends an SMS text to the configured [gsm] number through the injected sender and logs the
 * attempt; when the modem is off, no sender was given or the sender refuses the text, one "!!!"
 * line names the alarm and says whether it is still being retried.
 */
#include "service/forwarding/sms_fallback.h"

#include "service/core/pipeline_context.h"

namespace {
// What the line says of the alarm: reached no one, or not yet and tried again.
QString not_delivered(bool later) {
    return later ? QStringLiteral("Alarm noch nicht zugestellt, wird weiter versucht")
                 : QStringLiteral("Alarm nicht zugestellt");
}
} // namespace

void TSmsFallback::workSendSMS(const QString& text, const QString& alarm, bool later) {
    const auto s = ctx_.settings();
    ctx_.writelog(QStringLiteral("sende SMS [%1][%2]").arg(s->gsm.dnr, text));
    if (!s->gsm.aktiv || !send_) {
        ctx_.writelog(
            QStringLiteral("!!! kein GSM-Modem aktiv: %1 %2").arg(not_delivered(later), alarm).trimmed());
        return;
    }
    // A refused SMS is only logged; nothing here retries it.
    if (!send_(s->gsm.dnr, text)) {
        ctx_.writelog(
            QStringLiteral("!!! SMS nicht angenommen: %1 %2").arg(not_delivered(later), alarm).trimmed());
        return;
    }
    ctx_.writelog(QStringLiteral("sende SMS fertig"));
}
