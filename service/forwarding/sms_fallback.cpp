#include "service/forwarding/sms_fallback.h"

#include "service/core/pipeline_context.h"

void TSmsFallback::workSendSMS(const QString& text, const QString& alarm) {
    const auto s = ctx_.settings();
    ctx_.writelog(QStringLiteral("sende SMS [%1][%2]").arg(s->gsm.dnr, text));
    if (!s->gsm.aktiv || !send_) {
        ctx_.writelog(
            QStringLiteral("!!! kein GSM-Modem aktiv: Alarm nicht zugestellt %1").arg(alarm).trimmed());
        return;
    }
    if (!send_(s->gsm.dnr, text)) {
        ctx_.writelog(
            QStringLiteral("!!! SMS nicht angenommen: Alarm nicht zugestellt %1").arg(alarm).trimmed());
        return;
    }
    ctx_.writelog(QStringLiteral("sende SMS fertig"));
}
