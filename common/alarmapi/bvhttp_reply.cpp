/*
 * Reads the alarm API's JSON reply and turns each member it knows into calls of the assigned event
 * handlers, in one of two readings chosen by the context's variant. The administration program's
 * reading guards each member on its own, so a bad member is logged and the rest still run. The
 * service's reading runs every member in one try block, so the first throw ends it with one log
 * line and false. The helpers for event IDs, event files and offered downloads serve both readings
 * and catch their own handler failures.
 */
#include "common/alarmapi/bvhttp_reply.h"
#include "common/text/json_text.h"
#include "common/text/log_safe.h"
#include "common/update/update_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {

// The service's error code: a JSON number through Qt's toInt, any other value as trimmed text, so
// " 7 " gives 7 and "7a" throws, which ends that reading before the later members.
int json_int(const QJsonValue& value) {
    if (value.isDouble())
        return value.toInt();
    bool ok = false;
    const int n = json_text(value).trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("errorcode is no integer");
    return n;
}

// Gets a readable text by throwing the caught exception again: the what() text of a
// std::exception, a fixed text for anything else.
QString message_of(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The "filedata" handed on: the code of each Base64 character in lower-case hexadecimal.
QString base64_as_hex(const QString& base64) {
    // Decoding only checks the text: the decoded bytes are discarded and the hex of the Base64
    // characters themselves is returned, so "QQ==" gives "51513d3d". A character outside Latin-1
    // becomes '?' here and fails the check; an empty text passes and gives an empty result.
    const QByteArray raw = base64.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("filedata is no Base64 text");
    return QString::fromLatin1(raw.toHex());
}

void log_line(const TBVHTTP_Events& events, const QString& text) {
    if (events.Logging)
        events.Logging(text);
}

void read_event_ids(const QJsonObject& trigger, const TBVHTTP_ReplyContext& context,
                    const TBVHTTP_Events& events) {
    // Takes "eventid" either as an array, one ID per element, or as a single value; without it, or
    // without a handler, nothing is raised.
    QStringList ids;
    for (auto it = trigger.begin(); it != trigger.end(); ++it) {
        if (it.key() != QLatin1String("eventid"))
            continue;
        if (it.value().isArray()) {
            for (const QJsonValue& element : it.value().toArray())
                ids << json_text(element);
        } else {
            ids << json_text(it.value());
        }
    }
    if (ids.isEmpty() || !events.SendEventIds)
        return;
    try {
        events.SendEventIds(context.internal_ident, ids);
    } catch (...) {
        log_line(events, QStringLiteral("!!! Error WorkEventIds:") + message_of(std::current_exception()));
    }
}

void read_event_files(const QJsonArray& files, const TBVHTTP_ReplyContext& context,
                      const TBVHTTP_Events& events) {
    for (const QJsonValue& element : files) {
        // Each member is optional and leaves its text empty when missing; the event ID handed on
        // is the context's, not one from the reply.
        const QJsonObject file = element.toObject();
        QString fileid, filename, fileextension;
        if (file.contains(QLatin1String("fileid"))) {
            fileid = json_text(file.value(QLatin1String("fileid")));
            log_line(events, QStringLiteral("fileid: [%1]").arg(fileid));
        }
        if (file.contains(QLatin1String("filename"))) {
            filename = json_text(file.value(QLatin1String("filename")));
            log_line(events, QStringLiteral("file_name: [%1]").arg(filename));
        }
        if (file.contains(QLatin1String("fileextension"))) {
            fileextension = json_text(file.value(QLatin1String("fileextension")));
            log_line(events, QStringLiteral("file_extension: [%1]").arg(fileextension));
        }
        // Decoding and handler run under a guard per file, so a file with bad Base64 is logged and
        // the next file is still read.
        try {
            const QString data = base64_as_hex(json_text(file.value(QLatin1String("filedata"))));
            if (events.SendEventFile)
                events.SendEventFile(context.eventid, fileid, filename, fileextension, data);
        } catch (...) {
            log_line(events,
                     QStringLiteral("!!! Error WorkEventFile:") + message_of(std::current_exception()));
        }
    }
}

// An offer for a file of the update list joins the download list with that entry's name and
// version; offers for other files are skipped. An offer whose name or URL is unsafe is logged and
// dropped. Plain http is allowed here: whoever downloads decides on the scheme of its request.
void read_download_files(const QJsonArray& files, const TBVHTTP_ReplyContext& context,
                         const TBVHTTP_Events& events) {
    if (!context.update_files || !context.download_list)
        return;
    for (const QJsonValue& element : files) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        for (const char* member : {"filename", "version", "url", "name", "hash"})
            if (o.contains(QLatin1String(member)))
                log_line(events, QStringLiteral("upd_%1: [%2]")
                                     .arg(QLatin1String(member),
                                          log_safe(json_text(o.value(QLatin1String(member))))));
        TUpdateFile offer;
        // read_update_offer fills offer and returns a refusal text, empty when accepted; the
        // offer's update_filename is compared with each wanted name regardless of case, and only
        // the first match counts.
        const QString refusal = read_update_offer(element, true, offer);
        for (const TUpdateFile& wanted : *context.update_files) {
            if (wanted.FileName.compare(offer.update_filename, Qt::CaseInsensitive) != 0)
                continue;
            // A refusal is logged only when the offer names a wanted file; a refused offer for
            // another file leaves no line.
            if (!refusal.isEmpty()) {
                log_line(events, refusal);
                break;
            }
            // The listed entry takes the wanted entry's name and version: an offer "setup.exe"
            // matching the wanted "Setup.EXE" is listed as "Setup.EXE" with the version asked for.
            offer.FileName = wanted.FileName;
            offer.FileVersion = wanted.FileVersion;
            context.download_list->append(offer);
            break;
        }
    }
}

// The administration program's reading of "triggergroupalarm": a failure with its text, or the
// event IDs of the array "eventid" (none is a failure with an empty text).
void read_triggergroupalarm(const QJsonObject& trigger, const TBVHTTP_ReplyContext& context,
                            const TBVHTTP_Events& events) {
    // An "error" of true raises the failure with "errortext", yet the IDs below are still read, so
    // one reply can raise both failure and success.
    if (trigger.value(QLatin1String("error")) == QJsonValue(true) && events.On_bv_triggeralarm_error)
        events.On_bv_triggeralarm_error(json_text(trigger.value(QLatin1String("errortext"))));
    const QJsonValue eventid = trigger.value(QLatin1String("eventid"));
    // A missing or non-array "eventid" ends here with neither event; an array of zero IDs is
    // reported as a failure with an empty text.
    if (!eventid.isArray())
        return;
    QStringList ids;
    for (const QJsonValue& element : eventid.toArray())
        ids << json_text(element);
    if (ids.isEmpty()) {
        if (events.On_bv_triggeralarm_error)
            events.On_bv_triggeralarm_error(QString());
        return;
    }
    try {
        if (events.SendEventIds)
            events.SendEventIds(context.internal_ident, ids);
    } catch (...) {
        log_line(events, QStringLiteral("!!! Error WorkEventIds:") + message_of(std::current_exception()));
    }
    if (events.On_bv_triggeralarm_success)
        events.On_bv_triggeralarm_success(ids);
}

// An error code as the administration program reads it: its text as a whole number, -1 when it
// is none.
int errorcode_or_minus_one(const QJsonValue& value) {
    // Only a whole number counts: " 42 " gives 42, "4x" or an empty text gives -1, and nothing
    // throws.
    bool ok = false;
    const int code = json_text(value).trimmed().toInt(&ok);
    return ok ? code : -1;
}

bool read_reply_per_member(const QJsonObject& object, const TBVHTTP_ReplyContext& context,
                           const TBVHTTP_Events& events) {
    // Looks one member up and runs its reader under its own guard; an absent member is skipped,
    // and a throw from the reader or a handler is logged with the member's name while later steps
    // still run.
    const auto step = [&](const char* member, const std::function<void(const QJsonValue&)>& read) {
        const QJsonValue value = object.value(QLatin1String(member));
        if (value.isUndefined())
            return;
        try {
            read(value);
        } catch (...) {
            log_line(events, QStringLiteral("!!! Error parse_json [%1]:[%2]")
                                 .arg(QLatin1String(member), message_of(std::current_exception())));
        }
    };
    // An "error" of false counts as the key's success and true raises the key error with code 0;
    // together with "success": true, one reply raises success twice.
    step("error", [&](const QJsonValue& v) {
        if (v == QJsonValue(true) && events.On_bv_apikey_error)
            events.On_bv_apikey_error(0, context.api_key);
        else if (v == QJsonValue(false) && events.On_bv_apikey_success)
            events.On_bv_apikey_success(context.api_key);
    });
    step("success", [&](const QJsonValue& v) {
        if (v == QJsonValue(true) && events.On_bv_apikey_success)
            events.On_bv_apikey_success(context.api_key);
    });
    // Numbers and strings only; other types raise nothing. Error and the key error get the same
    // code, -1 for text that is no whole number.
    step("errorcode", [&](const QJsonValue& v) {
        if (!v.isDouble() && !v.isString())
            return;
        const int code = errorcode_or_minus_one(v);
        if (events.Error)
            events.Error(code, context.api_key);
        if (events.On_bv_apikey_error)
            events.On_bv_apikey_error(code, context.api_key);
    });
    step("triggergroupalarm", [&](const QJsonValue& v) {
        if (v.isObject())
            read_triggergroupalarm(v.toObject(), context, events);
    });
    // A non-array gives an empty array, so nothing is read; non-object elements are dropped before
    // the files are read.
    step("eventfiles", [&](const QJsonValue& v) {
        QJsonArray files;
        for (const QJsonValue& element : v.toArray())
            if (element.isObject())
                files.append(element);
        read_event_files(files, context, events);
    });
    // Each element is taken as the group's text itself, unlike the service's reading, which takes
    // "kuerzel" from objects.
    step("groups", [&](const QJsonValue& v) {
        QStringList groups;
        for (const QJsonValue& element : v.toArray())
            groups << json_text(element);
        if (!groups.isEmpty() && events.On_bv_action_groups)
            events.On_bv_action_groups(groups);
    });
    step("files", [&](const QJsonValue& v) {
        if (v.isArray())
            read_download_files(v.toArray(), context, events);
    });
    return true;
}

} // namespace

bool read_bvhttp_reply(const QString& reply, const TBVHTTP_ReplyContext& context,
                       const TBVHTTP_Events& events) {
    if (context.variant == TBVHTTP_Variant::Admin) {
        if (context.debug_level > 1)
            log_line(events, QStringLiteral("JSON:") + reply);
        QJsonParseError parse_error;
        const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &parse_error);
        // No JSON at all: nothing could be read, and nothing is logged here.
        if (parse_error.error != QJsonParseError::NoError)
            return false;
        if (!document.isObject()) {
            log_line(events, QStringLiteral("!!! Error parse_json:[reply is no JSON object]"));
            return false;
        }
        return read_reply_per_member(document.object(), context, events);
    }
    // The service's reading: every throw below, from parsing, an error code or an unguarded
    // handler, lands in the one catch, so the members after it stay unread.
    try {
        if (context.debug_level > 1)
            log_line(events, QStringLiteral("JSON:") + reply);
        QJsonParseError parse_error;
        const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &parse_error);
        if (parse_error.error != QJsonParseError::NoError)
            throw std::runtime_error(parse_error.errorString().toStdString());
        if (!document.isObject())
            throw std::runtime_error("reply is no JSON object");
        const QJsonObject object = document.object();

        // Unlike the administration reading, an "error" of true raises nothing here; only false
        // counts, as a success.
        if (object.contains(QLatin1String("error")) &&
            object.value(QLatin1String("error")) == QJsonValue(false) && events.On_bv_apikey_success)
            events.On_bv_apikey_success(context.api_key);
        if (object.contains(QLatin1String("success")) &&
            object.value(QLatin1String("success")) == QJsonValue(true) && events.On_bv_apikey_success)
            events.On_bv_apikey_success(context.api_key);
        // Any JSON type goes through json_int; one that gives no integer throws and ends the
        // reading.
        if (object.contains(QLatin1String("errorcode"))) {
            const int code = json_int(object.value(QLatin1String("errorcode")));
            if (events.Error)
                events.Error(code, context.api_key);
            if (events.On_bv_apikey_error)
                events.On_bv_apikey_error(code, context.api_key);
        }
        if (object.value(QLatin1String("triggergroupalarm")).isObject())
            read_event_ids(object.value(QLatin1String("triggergroupalarm")).toObject(), context, events);
        if (object.value(QLatin1String("eventfiles")).isArray())
            read_event_files(object.value(QLatin1String("eventfiles")).toArray(), context, events);
        if (object.value(QLatin1String("groups")).isArray()) {
            QStringList groups;
            for (const QJsonValue& element : object.value(QLatin1String("groups")).toArray()) {
                const QJsonObject group = element.toObject();
                if (group.contains(QLatin1String("kuerzel")))
                    groups << json_text(group.value(QLatin1String("kuerzel")));
            }
            if (!groups.isEmpty() && events.On_bv_action_groups)
                events.On_bv_action_groups(groups);
        }
        if (object.value(QLatin1String("files")).isArray())
            read_download_files(object.value(QLatin1String("files")).toArray(), context, events);
        return true;
    } catch (...) {
        log_line(events,
                 QStringLiteral("!!! Error parse_json:[%1]").arg(message_of(std::current_exception())));
        return false;
    }
}
