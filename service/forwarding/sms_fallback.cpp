#include "service/forwarding/sms_fallback.h"

#include "service/core/pipeline_context.h"

void TSmsFallback::workSendSMS(const QString& text) {
    const auto s = ctx_.settings();
    ctx_.writelog(QStringLiteral("sende SMS [%1][%2]").arg(s->ini_gsm_modem_dnr, text));
    if (s->ini_gsm_modem_aktiv && send_)
        send_(s->ini_gsm_modem_dnr, text);
    ctx_.writelog(QStringLiteral("sende SMS fertig"));
}
