#pragma once
// Reading what an update server offers, with the checks every program applies before it fetches
// an archive: the offer's name must be a plain file name and its URL an http(s) URL allowed here.
//
// An offer is an object with "version", "url", "name" and, in the alarm-API client's reply,
// "filename" (the local file it is for) and "hash". A string member is taken as it stands, a
// number or Boolean as its JSON text; a missing member, null, an array or an object is empty.

#include "common/update/update_file.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// Fills offer's update_filename, update_fileversion, update_filepath, update_newfilename and
// update_filehash from one reply element (anything but an object gives empty members). Returns
// empty when the offer may be fetched, else the "!! " log line that refuses it. plain_http: an
// archive may be fetched over http; otherwise only https URLs are taken. A hash (appended to the
// URL instead of the name) may hold letters, digits, "-", "_" and "." only.
QString read_update_offer(const QJsonValue& element, bool plain_http, TUpdateFile& offer);

struct TUpdateReply {
    bool ok = false;          // the reply is a JSON object
    QList<TUpdateFile> files; // the archives offered, in the reply's order
    QStringList refused;      // one "!! " log line per refused offer
};

// The updater's reply: the values of "files" (an object or an array), each an offer.
TUpdateReply parse_update_reply(const QByteArray& reply, bool plain_http);

// The download URL of an offer: url followed by name, characters that a URL cannot carry encoded.
QString update_download_url(const TUpdateFile& offer);
