/*
 * Parses one IPC line as JSON. For each "send_sms" element of its "actions" array, it logs the
 * action, number and text, then hands the number and text to the SMS callback. A line that is not
 * JSON gets one log line; any other document without such elements is dropped silently.
 */
#include "service/host/consoles/ipc_request.h"

#include "common/text/log_safe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace {

// A member as text; numbers are written out, anything else missing gives "".
QString member_text(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    if (v.isString())
        return v.toString();
    // For example, true becomes "true"; arrays, objects, null and missing members fall through to
    // an empty string.
    if (v.isDouble() || v.isBool())
        return v.toVariant().toString();
    return {};
}

} // namespace

void ipc_handle_line(const QString& line, const TLogCallback& log, const TSendSMS& send_sms) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        log(QStringLiteral("queue IPC !! KEI JSON "));
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonValue actions = doc.object().value(QStringLiteral("actions"));
    if (!actions.isArray())
        return; // an object without a list of actions is consumed without further line
    for (const QJsonValue& element : actions.toArray()) {
        // An element that is not an object gives an empty object, so its name is empty and it is
        // skipped.
        const QJsonObject action = element.toObject();
        const QString name = member_text(action, QStringLiteral("action"));
        if (name != QLatin1String("send_sms"))
            continue;
        log(QStringLiteral("queue IPC action=%1").arg(name));
        const QString dnr = member_text(action, QStringLiteral("dnr"));
        const QString text = member_text(action, QStringLiteral("text"));
        if (!dnr.isEmpty())
            log(QStringLiteral("queue IPC dnr=%1").arg(log_safe(dnr)));
        if (!text.isEmpty())
            log(QStringLiteral("queue IPC text=%1").arg(log_safe(text)));
        // An empty number or text is still handed on; without a callback, only the log lines
        // remain.
        if (send_sms)
            send_sms(dnr, text); // false: no modem runs, the request ends here
    }
}
