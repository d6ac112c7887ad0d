/*
 * Builds the target URL and JSON body of a key request, posts them through the bound post function
 * and turns the result into a TApiReply. api_request trims the key once and uses that trimmed key
 * for the body, for redacting the logged error and for parsing, so all three agree.
 */
#include "admin/ui/keys/api_requests.h"

#include "admin/ui/base/admin_context.h"
#include "common/alarmapi/api_key_masking.h"
#include "common/http/bvhttp_settings.h"
#include "common/settings/settings_records.h"
#include "common/text/delphi_text.h"
#include "common/text/log_safe.h"

#include <QJsonDocument>
#include <QJsonObject>

QString api_request_url(const TTrafficSettings& traffic, bool tls) {
    if (!traffic.url.isEmpty())
        return traffic.url;
    return bvhttp_api_url(tls ? QStringLiteral("https") : QStringLiteral("http"), bvhttp_builtin_host(0));
}

QByteArray api_request_body(const QString& action, const QString& apikey) {
    // QJsonObject keeps its members sorted: "action" before "apikey", as the request wants them.
    const QJsonObject body{{QStringLiteral("action"), action}, {QStringLiteral("apikey"), apikey}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

TApiReply api_request(TAdminContext& context, const TApiPost& post, const QString& url, const QString& action,
                      const QString& apikey) {
    const QString key = delphi_trim(apikey);
    TApiReply reply;
    TApiPostResult result;
    // Without a bound post function the request counts as failed in transport, and its reason is
    // logged like any other failure.
    if (post)
        result = post(url, api_request_body(action, key));
    else
        result.error = QStringLiteral("kein HTTP-Client");
    reply.delivered = result.ok;
    // The error text may contain the key, so it is redacted before logging; reply.json stays
    // default, so Fis_valid is false.
    if (!result.ok) {
        context.admin_log(QStringLiteral("!!! Error: [%1]").arg(log_safe(redact_apikey(result.error, key))));
        return reply;
    }
    reply.json.Read_JSON(QString::fromUtf8(result.body), key, customer_number(key));
    return reply;
}
