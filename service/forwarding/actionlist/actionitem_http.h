#pragma once
// The texts that an HTTP action item sends, apart from the transfer itself.

#include "service/core/alarms/alarm_data.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The alarm text for a GET URL: its UTF-8 bytes, each outside RFC 3986's unreserved characters
// (letters, digits, "-", ".", "_", "~") written as %XX.
QString percent_encoded_text(const QString& text);

// The URL with every "[TEXT]" (letter case ignored) replaced by the encoded text.
QString url_with_text(const QString& url, const QString& text);

// The form body: "text=" and the encoded text, or nothing when the text is empty.
QByteArray form_body(const QString& text);

// The JSON object of string members: "text" when not empty; with a record, "longitude" and
// "latitude" when both are given, then each SDS and FMS field that is not empty, in fixed order.
// Every value passes `utf8_check` first (which may log and replace it).
QByteArray json_body(const QString& text, const TAlarmData* record,
                     const std::function<QString(const QString&)>& utf8_check);
