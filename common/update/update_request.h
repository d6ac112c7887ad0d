#pragma once
// The updater's update request: {"action":"update", "files":{"<name>":"<version>",...}} with the
// names lower-cased, as one line, names and versions as JSON strings.

#include "common/update/update_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

QByteArray update_request_body(const QList<TUpdateFile>& localfiles);

// Where the request goes: [traffic] url when it is set, else the built-in primary host over
// HTTPS with the path "/api/custom/".
QString update_endpoint(const QString& traffic_url);
