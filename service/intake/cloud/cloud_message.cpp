/*
 * Turns one cloud message's text into ordered steps, each an item log line or a port identifier.
 * Any parse error, or a "device" that is not an object, ends up in failure with no steps.
 */
#include "service/intake/cloud/cloud_message.h"

#include "common/text/exception_text.h"
#include "common/text/json_text.h"
#include "common/text/log_safe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

TCloudMessage read_cloud_message(const QString& data) {
    TCloudMessage m;
    try {
        const QJsonObject message = json_object_of(data);
        const auto device = message.constFind(QLatin1String("device"));
        // A message without "device" returns empty steps and an empty failure, which counts as
        // success naming no port.
        if (device == message.constEnd())
            return m;
        if (!device->isObject())
            throw std::runtime_error("\"device\" ist kein Objekt");
        const QJsonObject members = device->toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            m.steps.push_back({.is_port = false,
                               .text = QStringLiteral("socket: itemname: [%1][%2]")
                                           .arg(log_safe(it.key()), log_safe(json_text(it.value())))});
            if (it.key() != QLatin1String("ports"))
                continue;
            // A "ports" value that is not an array gives an empty array, so it yields no port
            // steps. The port steps follow the "ports" item line.
            for (const QJsonValue& element : it.value().toArray())
                m.steps.push_back({.is_port = true, .text = json_text(element)});
        }
    } catch (...) {
        // Clearing drops the steps already built, so a failure never leaves a partial message.
        m.steps.clear();
        m.failure = log_safe(exception_text(std::current_exception()));
    }
    return m;
}
