#pragma once
// One JSON POST over libcurl, as the alarm-API client makes it. The program holds a TCurlGlobal
// (common/alarmapi/curl_global.h) while it sends.

#include "common/alarmapi/bvhttp_settings.h"

#include <QByteArray>
#include <QString>
#include <atomic>

struct TCurlPostResult {
    bool ok = false;  // a reply with a status below 400 was received
    long status = 0;  // HTTP status of the reply, 0 when none arrived
    QByteArray reply; // body of the reply
    QString error;    // why the attempt failed
};

// POSTs the body to the URL with the time-outs, TLS and proxy of the settings. A set abort flag
// ends the transfer. ca_file, when not empty, is a further CA file to trust.
TCurlPostResult curl_post_json(const QString& url, const QByteArray& body, const TBVHTTP_Settings& settings,
                               const QString& ca_file, const std::atomic<bool>& abort);
