/*
 * Builds the JSON body of the update request, picks the endpoint and turns the server's reply into
 * accepted archive offers plus log lines for refused ones. parse_update_reply filters each offer
 * by file name first and then by URL scheme. update_download_url later joins an accepted offer's
 * url and name.
 */
#include "updater/update_request.h"

#include "common/alarmapi/bvhttp_settings.h"
#include "common/text/log_safe.h"
#include "updater/file_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// One JSON string with its quotes, as Qt's JSON writer escapes it.
QByteArray json_string(const QString& text) {
    // Wrapping the text in a one-element array lets Qt do the escaping: compact output of ab is
    // ["ab"], and mid strips the brackets to leave "ab" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A reply member as text: a number as its decimal text, a missing or null member empty.
QString member_text(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isString())
        return v.toString();
    // Precision 17 writes 3 as "3" and 1.5 as "1.5"; arrays and objects fall through to an empty
    // result.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString url_problem(const QString& url, bool plain_http) {
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    // Checks run in order: no valid URL with a host, then https always accepted, http only with
    // plain_http, any other scheme refused; empty means accepted.
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("keine URL");
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http"))
        return plain_http ? QString() : QStringLiteral("http nach einer https-Anfrage");
    return QStringLiteral("kein http(s)");
}

} // namespace

QByteArray update_request_body(const QList<unit_updater::TUpdateFile>& localfiles) {
    QByteArray body = R"({"action":"update", "files":{)";
    for (qsizetype i = 0; i < localfiles.size(); ++i) {
        if (i > 0)
            body += ',';
        // Names are lower-cased and versions sent as they stand; an empty list still gives a valid
        // body with an empty files object.
        body += json_string(localfiles[i].filename.toLower()) + ':' + json_string(localfiles[i].fileversion);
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

TUpdateReply parse_update_reply(const QByteArray& reply, bool plain_http) {
    TUpdateReply result;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return result;
    // ok only means the reply parsed as an object; a missing or non-container "files" leaves files
    // empty.
    result.ok = true;
    const QJsonValue files = doc.object().value(QLatin1String("files"));
    QJsonArray values;
    if (files.isArray()) {
        values = files.toArray();
    } else if (files.isObject()) {
        const QJsonObject o = files.toObject();
        // An object's values come in QJsonObject's iteration order, which is sorted by key.
        for (auto it = o.begin(); it != o.end(); ++it)
            values.append(it.value());
    }
    for (const QJsonValue& v : std::as_const(values)) {
        const QJsonObject o = v.toObject();
        unit_updater::TUpdateFile f;
        f.fileversion = member_text(o, "version");
        f.filepath = member_text(o, "url");
        f.newfilename = member_text(o, "name");
        // Only the first problem is logged; the name is checked before the URL.
        QString problem = plain_file_name_problem(f.newfilename);
        if (problem.isEmpty())
            problem = url_problem(f.filepath, plain_http);
        if (!problem.isEmpty()) {
            result.refused << QStringLiteral("!! Update-Datei abgelehnt [%1%2]: %3")
                                  .arg(log_safe(f.filepath), log_safe(f.newfilename), problem);
            continue;
        }
        result.files.append(f);
    }
    return result;
}

QString update_download_url(const unit_updater::TUpdateFile& offer) {
    return QString::fromLatin1(QUrl(offer.filepath + offer.newfilename, QUrl::TolerantMode).toEncoded());
}
