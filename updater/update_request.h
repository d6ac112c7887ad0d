#pragma once
// The update request of the updater and the reading of its reply.
//
// Request: {"action":"update", "files":{"<name>":"<version>",...}} with the names lower-cased, as
// one line, names and versions as JSON strings. Reply: the values of "files" (an object or an
// array), each an object with "version", "url" and "name".

#include "updater/update_file.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

QByteArray update_request_body(const QList<unit_updater::TUpdateFile>& localfiles);

// Where the request goes: [traffic] url when it is set, else the built-in primary host over
// HTTPS with the path "/api/custom/".
QString update_endpoint(const QString& traffic_url);

struct TUpdateReply {
    bool ok = false;                        // the reply is a JSON object
    QList<unit_updater::TUpdateFile> files; // the archives offered, in the reply's order
    QStringList refused;                    // one "!! " log line per refused offer
};

// plain_http: the request went over http, so an archive may be fetched over http too; otherwise
// only https URLs are taken. An offer whose name is no plain file name or whose URL is no
// http(s) URL allowed here is refused.
TUpdateReply parse_update_reply(const QByteArray& reply, bool plain_http);

// The download URL of an offer: url followed by name, characters that a URL cannot carry encoded.
QString update_download_url(const unit_updater::TUpdateFile& offer);
