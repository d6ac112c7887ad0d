/*
 * Parses one alarm API reply into a TBVJSON: the error code and validity from top-level members,
 * then groups and vehicles from two arrays. for_each_object and member_text keep parsing lenient,
 * since elements or members of the wrong type are skipped rather than rejected.
 */
#include "admin/ui/keys/bvjson.h"

#include "common/text/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The object elements of the array member `name`, in order; nothing when it is no array.
template <typename F> void for_each_object(const QJsonObject& reply, const char* name, F take) {
    const QJsonValue list = reply.value(QLatin1String(name));
    if (!list.isArray())
        return;
    for (const QJsonValue element : list.toArray()) {
        if (element.isObject())
            take(element.toObject());
    }
}

// The text of a member's value; empty when the member is missing.
QString member_text(const QJsonObject& element, const char* name) {
    const QJsonValue value = element.value(QLatin1String(name));
    return value.isUndefined() ? QString() : json_text(value);
}

} // namespace

void TBVJSON::Read_JSON(const QString& json_data, const QString& apikey, const QString& kdnr) {
    Ferror_code = 0;
    const QJsonDocument doc = QJsonDocument::fromJson(json_data.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject reply = doc.object();

    const QJsonValue errorcode = reply.value(QLatin1String("errorcode"));
    if (errorcode.isDouble()) {
        bool ok = false;
        // Only a JSON number gets this far; a number whose text does not convert to an int gives
        // -1, while 100 gives 100.
        const int code = json_text(errorcode).toInt(&ok);
        Ferror_code = ok ? code : -1;
    }
    // The three checks run in this order so each later one overrides the earlier:
    // {"success":true,"error":true} is invalid, and adding "errortext":"" makes it valid again.
    const QJsonValue success = reply.value(QLatin1String("success"));
    if (success.isBool() && success.toBool())
        Fis_valid = true;
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (error.isBool())
        Fis_valid = !error.toBool();
    const QJsonValue errortext = reply.value(QLatin1String("errortext"));
    if (errortext.isString() && errortext.toString().isEmpty())
        Fis_valid = true;

    // Each group and vehicle gets at most the first 6 characters of kdnr; a shorter kdnr is kept
    // whole.
    const QString customer = kdnr.left(6);
    for_each_object(reply, "groups", [&](const QJsonObject& group) {
        FKeyListe.push_back({apikey, customer, member_text(group, "kuerzel"), member_text(group, "name")});
    });
    for_each_object(reply, "fms", [&](const QJsonObject& vehicle) {
        FFMSListe.push_back({apikey, customer, member_text(vehicle, "kennung"), member_text(vehicle, "name"),
                             member_text(vehicle, "opta"), member_text(vehicle, "issi")});
    });
}
