/*
 * Reads JSON values as text and parses text into a JSON object. json_text picks a form for each
 * value type. json_compact borrows Qt's writer by wrapping the value in a one-element array and
 * cutting off the brackets. json_object_of reports every failure by throwing.
 */
#include "common/text/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <stdexcept>

QString json_text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // A whole number within 64 bits is written without a fraction; any other as Qt writes it
        // (a number beyond 64 bits must not be converted to one).
        const double d = value.toDouble();
        constexpr double two_to_63 = 9223372036854775808.0;
        // Below 2^63 and at least -2^63, a double converts to qint64 without overflow. So 3.0
        // gives "3", while 3.5 and 1e19 go to QString::number.
        if (d >= -two_to_63 && d < two_to_63 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return {};
    default:
        return QString::fromUtf8(value.isArray()
                                     ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
}

QByteArray json_compact(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // mid drops the leading "[" and the trailing "]" of the compact array: ["a"] leaves "a" with
    // its quotes.
    return array.mid(1, array.size() - 2);
}

QJsonObject json_object_of(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    if (!doc.isObject())
        throw std::runtime_error("kein JSON-Objekt");
    return doc.object();
}
