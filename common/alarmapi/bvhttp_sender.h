#pragma once
// Sends one alarm-API request with its attempts, pauses and host order, and reports through the
// request's events. Runs in the calling thread; the client runs it in a thread of its own.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_request_json.h"
#include "common/alarmapi/bvhttp_settings.h"

class TCurlSession;

// How a request ended: delivered (a reply was received and read), failed after all its attempts,
// or abandoned by a stop (it is then neither reported as failed nor offered to the SMS fallback).
enum class TBVHTTP_Outcome { Delivered, Failed, Aborted };

class TBVHTTP_Sender {
public:
    // session: the calling thread's libcurl handle, kept between requests (none: one per attempt).
    TBVHTTP_Sender(const TBVHTTP_Settings& settings, QString ca_file, const TBVHTTP_Events& events,
                   TAbortFlag& abort, TCurlSession* session = nullptr);

    // True when an attempt got a reply and the reply was read. Offered update files that the reply
    // names are appended to download_list (when given). delay_done: the caller has already waited
    // the request's delay (and logged it).
    bool DoHTTPsend(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                    QList<TUpdateFile>* download_list = nullptr, bool delay_done = false);
    TBVHTTP_Outcome outcome() const { return m_outcome; }

    // The URL of attempt i (counted from 1).
    QString attempt_url(int attempt) const;

private:
    void log(const QString& text) const;

    const TBVHTTP_Settings& m_settings;
    const QString m_ca_file;
    const TBVHTTP_Events& m_events;
    TAbortFlag& m_abort;
    TCurlSession* m_session;
    TBVHTTP_Outcome m_outcome = TBVHTTP_Outcome::Failed;
    QString m_api_key; // of the request under way, kept out of every log line
};
