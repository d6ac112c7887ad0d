/*
 * Builds what an HTTP action item sends: the alarm text percent-encoded into a GET URL, a form
 * body, or a JSON object of string members. json_body writes each member through one local lambda
 * that puts a comma before every member but the first and passes each value through the caller's
 * utf8_check. append_json_string does the quoting and escaping for both member names and values.
 */
#include "service/forwarding/actionlist/actionitem_http.h"

#include <QUrl>

namespace {

// A JSON string literal; characters beyond ASCII stay as they are (UTF-8 in the body).
void append_json_string(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QString percent_encoded_text(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString url_with_text(const QString& url, const QString& text) {
    QString result = url;
    // Works on a copy; since case is ignored, "[text]" and "[Text]" are replaced as well.
    return result.replace(QLatin1String("[TEXT]"), percent_encoded_text(text), Qt::CaseInsensitive);
}

QByteArray form_body(const QString& text) {
    // An empty text gives an empty body rather than a bare "text=".
    if (text.isEmpty())
        return {};
    return "text=" + QUrl::toPercentEncoding(text);
}

QByteArray json_body(const QString& text, const TAlarmData* record,
                     const std::function<QString(const QString&)>& utf8_check) {
    QString out = QStringLiteral("{");
    const auto member = [&](const char* name, const QString& value) {
        // More than the opening brace written means a member already precedes, so a comma
        // separates; the first member gets none.
        if (out.size() > 1)
            out += QLatin1Char(',');
        // Member names go through the escaping but not through utf8_check; only values do.
        append_json_string(out, QLatin1String(name));
        out += QLatin1Char(':');
        append_json_string(out, utf8_check(value));
    };
    if (!text.isEmpty())
        member("text", text);
    if (record) {
        // Only the pair is sent: one coordinate without the other adds neither member.
        if (!record->Longitude.isEmpty() && !record->Latitude.isEmpty()) {
            member("longitude", record->Longitude);
            member("latitude", record->Latitude);
        }
        const std::pair<const char*, const QString*> fields[] = {
            {"sds_service", &record->SDS_SERVICE},
            {"sds_calling_identity", &record->SDS_CALLING_IDENTITY},
            {"sds_calling_identity_type", &record->SDS_CALLING_IDENTITY_TYPE},
            {"sds_called_identity", &record->SDS_CALLED_IDENTITY},
            {"sds_called_identity_type", &record->SDS_CALLED_IDENTITY_TYPE},
            {"sds_text", &record->SDS_TEXT},
            {"fms_richtung", &record->FMS_RICHTUNG},
            {"fms_kennung", &record->FMS_KENNUNG},
            {"fms_opta", &record->FMS_OPTA},
            {"fms_issi", &record->FMS_ISSI},
            {"fms_status", &record->FMS_STATUS},
        };
        for (const auto& [name, value] : fields)
            if (!value->isEmpty())
                member(name, *value);
    }
    out += QLatin1Char('}');
    return out.toUtf8();
}
