/*
 * Builds the updater's request body by hand from the local file list and chooses the URL the
 * request goes to.
 */
#include "common/update/update_request.h"

#include "common/http/bvhttp_settings.h"

#include "common/text/json_text.h"

QByteArray update_request_body(const QList<TUpdateFile>& localfiles) {
    QByteArray body = R"({"action":"update", "files":{)";
    for (qsizetype i = 0; i < localfiles.size(); ++i) {
        if (i > 0)
            body += ',';
        body +=
            json_compact(localfiles[i].FileName.toLower()) + ':' + json_compact(localfiles[i].FileVersion);
    }
    body += "}}";
    return body;
}

QString update_endpoint(const QString& traffic_url) {
    if (!traffic_url.isEmpty())
        return traffic_url;
    QString url = TBVHTTP_Settings::builtin_tls_urls()[0];
    if (url.endsWith(u'?'))
        url.chop(1);
    return url;
}
