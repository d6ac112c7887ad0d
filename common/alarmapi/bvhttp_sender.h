#pragma once
// Sends one alarm-API request with its attempts, pauses and host order, and reports through the
// request's events. Runs in the calling thread; the client runs it in a thread of its own.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_request_json.h"
#include "common/alarmapi/bvhttp_settings.h"

class TBVHTTP_Sender {
public:
    TBVHTTP_Sender(const TBVHTTP_Settings& settings, QString ca_file, const TBVHTTP_Events& events,
                   TAbortFlag& abort);

    // True when an attempt got a reply and the reply was read. Offered update files that the reply
    // names are appended to download_list (when given).
    bool DoHTTPsend(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                    QList<TUpdateFile>* download_list = nullptr);

    // The URL of attempt i (counted from 1).
    QString attempt_url(int attempt) const;

private:
    void log(const QString& text) const;

    const TBVHTTP_Settings& m_settings;
    const QString m_ca_file;
    const TBVHTTP_Events& m_events;
    TAbortFlag& m_abort;
    QString m_api_key; // of the request under way, kept out of every log line
};
