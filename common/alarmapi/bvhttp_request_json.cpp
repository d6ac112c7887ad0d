/*
 * Builds the body object of each action, serializes it for sending, reads the audio file for a
 * push and masks the key for logs. build_request_json fills the object through JsonFiller, which
 * sends every text through the UTF-8 round trip; request_body_text then writes it, keeping the
 * member order of "files" entries that QJsonObject would sort, and json_for_log writes a masked
 * copy the same way.
 */
#include "common/alarmapi/bvhttp_request_json.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/text/json_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class JsonFiller {
public:
    // The filler keeps references to the body and the log function, so it must not outlive either;
    // each filler here lives only inside build_request_json.
    JsonFiller(QJsonObject& object, const TBVHTTP_LogFn& log) : m_object(object), m_log(log) {}

    void text(const QString& member, const QString& value) {
        m_object.insert(member, checked(member, value));
    }
    void text_if_set(const QString& member, const QString& value) {
        if (!value.isEmpty())
            text(member, value);
    }
    void integer(const QString& member, int value) { m_object.insert(member, value); }

    QString checked(const QString& member, const QString& value) const {
        // A text UTF-8 cannot carry unchanged, such as one with an unpaired surrogate, comes back
        // different; both forms are logged, masked when the member is "apikey", and the returned
        // form is the one stored.
        const QString decoded = QString::fromUtf8(value.toUtf8());
        if (decoded != value && m_log) {
            const bool secret = member == QLatin1String("apikey");
            m_log(QStringLiteral("!! Error UTF8 Konvertierung orig:[%1] utf8:[%2] ")
                      .arg(secret ? mask_apikey(value) : value, secret ? mask_apikey(decoded) : decoded));
        }
        return decoded;
    }

private:
    QJsonObject& m_object;
    const TBVHTTP_LogFn& m_log;
};

QString percent_encode_unreserved(const QByteArray& text) {
    QString out;
    out.reserve(text.size() * 3 / 2);
    for (const char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace

bool encode_audiofile(const QString& path, QString& encoded, QString& error) {
    // Cleared first, so a failure leaves an empty text behind.
    encoded.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    encoded = percent_encode_unreserved(data.toBase64());
    return true;
}

QJsonObject build_request_json(const TBVHTTP_QueueObject& r, const TBVHTTP_Attachments& attachments,
                               const TBVHTTP_LogFn& log) {
    QJsonObject body;
    JsonFiller f(body, log);
    // The action word is always set; an action without a case below gets no other member. text()
    // members go out even when empty, text_if_set() ones are left out.
    f.text(QStringLiteral("action"), api_action_word(r.Faction));
    switch (r.Faction) {
    case apiTriggerGroupAlarm:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("kuerzel"), r.Fgruppenkuerzel);
        f.text(QStringLiteral("text"), r.Fnachricht);
        f.text(QStringLiteral("version"), r.Fversion);
        f.text(QStringLiteral("sender"), r.Fsendername);
        f.text_if_set(QStringLiteral("lat"), r.Flat);
        f.text_if_set(QStringLiteral("long"), r.Flong);
        f.text_if_set(QStringLiteral("land"), r.Fland);
        f.text_if_set(QStringLiteral("strasse"), r.Fstrasse);
        f.text_if_set(QStringLiteral("hsnr"), r.Fhsnr);
        f.text_if_set(QStringLiteral("plz"), r.Fplz);
        f.text_if_set(QStringLiteral("ort"), r.Fort);
        f.text_if_set(QStringLiteral("zusatz"), r.Fzusatz);
        f.text_if_set(QStringLiteral("stichwort"), r.Fstichwort);
        f.text_if_set(QStringLiteral("schlagwort"), r.Fschlagwort);
        f.text_if_set(QStringLiteral("objekt"), r.Fobjekt);
        f.text_if_set(QStringLiteral("plannummer"), r.Fplannummer);
        f.text_if_set(QStringLiteral("bemerkung"), r.Fbemerkung);
        f.text_if_set(QStringLiteral("mitteiler"), r.Fmitteiler);
        f.text_if_set(QStringLiteral("einsatzmittel"), r.Feinsatzmittel);
        f.text_if_set(QStringLiteral("einsatznummer"), r.Feinsatznummer);
        f.text_if_set(QStringLiteral("raw"), r.Fraw);
        f.text_if_set(QStringLiteral("pdf_filedata"), attachments.fax_data);
        f.text_if_set(QStringLiteral("pdf_filename"), attachments.fax_filename);
        break;
    case apiFMS:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("kennung"), r.Ffms_kennung);
        f.text(QStringLiteral("opta"), r.Ffms_opta);
        f.text(QStringLiteral("status"), r.Ffms_status);
        f.text(QStringLiteral("richtung"), r.Ffms_richtung);
        f.text(QStringLiteral("version"), r.Fversion);
        f.text(QStringLiteral("sender"), r.Fsendername);
        break;
    case apiQualify:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("version"), r.Fversion);
        f.text(QStringLiteral("osversion"), r.Fosversion);
        f.text(QStringLiteral("sender"), r.Fsendername);
        // Any application other than appALARMIERUNG is sent as "bvwins".
        f.text(QStringLiteral("application"),
               r.Fapplication == appALARMIERUNG ? QStringLiteral("alarmierung") : QStringLiteral("bvwins"));
        f.integer(QStringLiteral("required_updates"), r.Frequired_updates);
        break;
    case apiPushAudioFile: {
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("eventid"), r.Feventid);
        f.text(QStringLiteral("filename"), QStringLiteral("Aufzeichnung.wav"));
        QString encoded;
        QString error;
        // An unreadable audio file is only logged; the request still goes out with an empty
        // "filedata".
        if (!encode_audiofile(r.Faudiofile, encoded, error) && log)
            log(QStringLiteral("Fehler encode_audiofile:[") + error + QLatin1Char(']'));
        f.text(QStringLiteral("filedata"), encoded);
        break;
    }
    case apiEventFiles:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("eventid"), r.Feventid);
        f.text(QStringLiteral("eventuid"), r.Feventuid);
        break;
    case apiGetGroups:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("text"), r.Fnachricht);
        f.text(QStringLiteral("version"), r.Fversion);
        f.text(QStringLiteral("sender"), r.Fsendername);
        break;
    // The update body carries no API key: only the action and "files", one entry per asked-for
    // file, its name in lower case and its channel as a number.
    case apiUpdate: {
        QJsonArray files;
        for (const TUpdateFile& file : attachments.update_files) {
            QJsonObject entry;
            JsonFiller e(entry, log);
            e.text(QStringLiteral("version"), file.FileVersion);
            e.text(QStringLiteral("filename"), file.FileName.toLower());
            e.integer(QStringLiteral("channel"), file.Channel);
            files.append(entry);
        }
        body.insert(QStringLiteral("files"), files);
        break;
    }
    case apiErrorReport:
        f.text(QStringLiteral("apikey"), r.Fapi_key);
        f.text(QStringLiteral("version"), r.Fversion);
        f.text(QStringLiteral("osversion"), r.Fosversion);
        f.text(QStringLiteral("sender"), r.Fsendername);
        f.text(QStringLiteral("errortitle"), r.Ferror_title);
        f.text(QStringLiteral("errordata"), r.Ferror_data);
        break;
    }
    return body;
}

namespace {

// One "files" entry with its known members first, in their order, then any others.
QByteArray files_entry_text(const QJsonObject& entry) {
    // Keys "channel", "filename", "version", "x" come out as version, filename, channel, x.
    static const QStringList order{QStringLiteral("version"), QStringLiteral("filename"),
                                   QStringLiteral("channel")};
    QStringList keys;
    for (const QString& key : order)
        if (entry.contains(key))
            keys << key;
    for (const QString& key : entry.keys())
        if (!order.contains(key))
            keys << key;
    QByteArray text = "{";
    for (const QString& key : std::as_const(keys)) {
        if (text.size() > 1)
            text += ',';
        text += json_compact(key) + ':' + json_compact(entry.value(key));
    }
    return text + '}';
}

} // namespace

QByteArray request_body_text(const QJsonObject& body) {
    const QJsonValue files = body.value(QLatin1String("files"));
    if (!files.isArray())
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Qt writes the rest and its closing brace is cut so "files" can follow last; a body holding
    // only "files" gives "{}", cut to "{", and no comma is added.
    QJsonObject rest = body;
    rest.remove(QLatin1String("files"));
    QByteArray text = QJsonDocument(rest).toJson(QJsonDocument::Compact);
    text.chop(1);
    if (!rest.isEmpty())
        text += ',';
    text += "\"files\":[";
    const QJsonArray entries = files.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        text += entries[i].isObject() ? files_entry_text(entries[i].toObject()) : json_compact(entries[i]);
    }
    return text + "]}";
}

QString json_for_log(const QJsonObject& body) {
    QJsonObject shown = body;
    // Only the copy is masked, so the body sent keeps its key; going through request_body_text,
    // the log shows the same member order.
    const auto key = shown.find(QStringLiteral("apikey"));
    if (key != shown.end())
        *key = mask_apikey(key->toString());
    return QString::fromUtf8(request_body_text(shown));
}
