#pragma once
// A JSON value read as text: a string as it stands, a whole number within 64 bits without a
// fraction (any other number as Qt writes it), true/false, null as the empty text, an array or
// object as its compact JSON.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

QString json_text(const QJsonValue& value);

// Any JSON value as Qt's writer puts it into a compact document (a string with its quotes).
QByteArray json_compact(const QJsonValue& value);

// `text` parsed as a JSON object; raises std::runtime_error with the parser's message when it is
// no JSON, and "kein JSON-Objekt" when it is JSON but no object.
QJsonObject json_object_of(const QString& text);
