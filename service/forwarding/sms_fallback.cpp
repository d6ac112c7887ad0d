// The SMS fallback of a group alarm that could not be delivered.
#include "service/host/bvwinservice.h"

void TBVWinService::workSendSMS(const QString& text) {
    const auto s = settings();
    writelog(QStringLiteral("sende SMS [%1][%2]").arg(s->gsm.dnr, text));
    if (s->gsm.aktiv)
        send_sms_via_gsm(s->gsm.dnr, text);
    writelog(QStringLiteral("sende SMS fertig"));
}

// The hand-over to the GSM modem thread. No modem thread exists yet: nothing is sent.
bool TBVWinService::send_sms_via_gsm(const QString&, const QString&) {
    return false;
}
