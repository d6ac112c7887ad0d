#pragma once
// Reading the alarm API's JSON reply and raising what it reports.

#include "common/alarmapi/bvhttp_events.h"
#include "common/http/bvhttp_variant.h"
#include "common/update/update_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct TBVHTTP_ReplyContext {
    QString api_key;
    QString internal_ident;
    QString eventid;
    int debug_level = 0;
    const QList<TUpdateFile>* update_files = nullptr; // files asked for by an update request
    QList<TUpdateFile>* download_list = nullptr;      // receives the files the reply offers
    TBVHTTP_Variant variant = TBVHTTP_Variant::Service;
};

// Returns false when the reply is no JSON object. The service's client also returns false when a
// member could not be read or a handler failed, which ends the reading there; the administration
// program's reads each member on its own ("!!! Error parse_json [member]:[...]") and goes on.
bool read_bvhttp_reply(const QString& reply, const TBVHTTP_ReplyContext& context,
                       const TBVHTTP_Events& events);
