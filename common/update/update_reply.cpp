/*
 * Turns an update server's JSON reply into offers and refuses any offer whose name, URL or hash
 * fails its check. parse_update_reply reads the "files" member and hands each element to
 * read_update_offer. It then files the element among the accepted offers or the "!! " log lines.
 * update_download_url later joins an accepted offer's url and name.
 */
#include "common/update/update_reply.h"

#include "common/text/json_text.h"
#include "common/text/log_safe.h"
#include "common/update/file_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

QString member_text(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isString() || v.isDouble() || v.isBool())
        return json_text(v);
    return {};
}

QString url_problem(const QString& url, bool plain_http) {
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("keine URL");
    if (scheme == QLatin1String("https"))
        return {};
    // With plain_http false only https gets through; with it true, both http and https do.
    if (scheme == QLatin1String("http"))
        return plain_http ? QString() : QStringLiteral("http nach einer https-Anfrage");
    return QStringLiteral("kein http(s)");
}

// A hash becomes part of the download URL: letters, digits, "-", "_" and "." only.
QString hash_problem(const QString& hash) {
    // An empty hash passes, as the loop never runs.
    for (const QChar c : hash) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                        c == QLatin1Char('_') || c == QLatin1Char('.');
        if (!ok)
            return QStringLiteral("unzulässiger Hash");
    }
    return {};
}

} // namespace

QString read_update_offer(const QJsonValue& element, bool plain_http, TUpdateFile& offer) {
    const QJsonObject o = element.toObject();
    offer.update_filename = member_text(o, "filename");
    offer.update_fileversion = member_text(o, "version");
    offer.update_filepath = member_text(o, "url");
    offer.update_newfilename = member_text(o, "name");
    offer.update_filehash = member_text(o, "hash");
    // The checks run in this order and stop at the first problem, so the log line names only one
    // reason.
    QString problem = plain_file_name_problem(offer.update_newfilename);
    if (problem.isEmpty())
        problem = url_problem(offer.update_filepath, plain_http);
    if (problem.isEmpty())
        problem = hash_problem(offer.update_filehash);
    if (problem.isEmpty())
        return {};
    // Path and name stand side by side in the brackets, as the download URL joins them; both go
    // through log_safe first.
    return QStringLiteral("!! Update-Datei abgelehnt [%1%2]: %3")
        .arg(log_safe(offer.update_filepath), log_safe(offer.update_newfilename), problem);
}

TUpdateReply parse_update_reply(const QByteArray& reply, bool plain_http) {
    TUpdateReply result;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    // A reply that is no JSON object leaves ok false and both lists empty.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return result;
    // From here ok is true even when "files" is missing or is neither an array nor an object; the
    // reply then offers nothing.
    result.ok = true;
    const QJsonValue files = doc.object().value(QLatin1String("files"));
    QJsonArray values;
    if (files.isArray()) {
        values = files.toArray();
    } else if (files.isObject()) {
        const QJsonObject o = files.toObject();
        // QJsonObject iterates by key, so an object's offers come in key order, not in the order
        // of the text.
        for (auto it = o.begin(); it != o.end(); ++it)
            values.append(it.value());
    }
    for (const QJsonValue& v : std::as_const(values)) {
        TUpdateFile f;
        const QString refusal = read_update_offer(v, plain_http, f);
        if (refusal.isEmpty())
            result.files.append(f);
        else
            result.refused << refusal;
    }
    return result;
}

QString update_download_url(const TUpdateFile& offer) {
    return QString::fromLatin1(
        QUrl(offer.update_filepath + offer.update_newfilename, QUrl::TolerantMode).toEncoded());
}
