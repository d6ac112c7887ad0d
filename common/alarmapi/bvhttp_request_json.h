#pragma once
// The JSON body of one alarm-API request, member by member for each action.

#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/update/update_file.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

using TBVHTTP_LogFn = std::function<void(const QString&)>;

// What a request carries besides the queued fields: the fax of a group alarm and the file list
// of an update request.
struct TBVHTTP_Attachments {
    QString fax_filename;
    QString fax_data; // Base64
    QList<TUpdateFile> update_files;
};

// Builds the body object. Every text passes the UTF-8 round trip; a text that does not survive it
// is logged and sent as it came back.
QJsonObject build_request_json(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                               const TBVHTTP_LogFn& log);

// The body as it goes out: compact JSON text, the members of each "files" entry in the order
// "version", "filename", "channel" (Qt's writer would sort them).
QByteArray request_body_text(const QJsonObject& body);

// The audio file read whole, in Base64, then percent-encoded (RFC 3986 unreserved set kept).
// Returns false with the reason when the file cannot be read.
bool encode_audiofile(const QString& path, QString& encoded, QString& error);

// The body as it may appear in a log line: the "apikey" member masked.
QString json_for_log(const QJsonObject& body);
