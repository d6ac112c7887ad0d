#pragma once
// Sends one alarm-API request and reports through the request's events. Either whole, with its
// attempts, pauses and host order, in the calling thread (DoHTTPsend), or step by step: the
// preparation, one attempt at a time, the end of the configured attempts and the giving up, so that
// a caller can wait between the attempts on a timer of its own. Every line of the service's
// client names its request.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_request_json.h"
#include "common/http/bvhttp_settings.h"

class TCurlSession;

// How a request (or one attempt) ended: delivered (a reply was received and read), failed, or
// abandoned by a stop (it is then neither reported as failed nor offered to the SMS fallback).
enum class TBVHTTP_Outcome { Delivered, Failed, Aborted };

struct TBVHTTP_AttemptResult {
    TBVHTTP_Outcome outcome = TBVHTTP_Outcome::Failed;
    // The API received the whole request but its answer never came whole: it may have acted.
    bool unclear = false;
    // A failed attempt the API did answer: no further attempt follows.
    bool answered = false;
    QString error; // why the attempt failed
};

class TBVHTTP_Sender {
public:
    // session: the calling thread's libcurl handle, kept between requests (none: one per attempt).
    TBVHTTP_Sender(const TBVHTTP_Settings& settings, QString ca_file, const TBVHTTP_Events& events,
                   TAbortFlag& abort, TCurlSession* session = nullptr);

    // True when an attempt got a reply and the reply was read. Offered update files that the reply
    // names are appended to download_list (when given). delay_done: the caller has already waited
    // the request's delay (and logged it). The pauses sleep in the calling thread.
    bool DoHTTPsend(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments,
                    QList<TUpdateFile>* download_list = nullptr, bool delay_done = false);
    TBVHTTP_Outcome outcome() const { return m_outcome; }

    // The lines before the first attempt; the request's body.
    QByteArray prepare(const TBVHTTP_QueueObject& request, const TBVHTTP_Attachments& attachments);
    // Attempt `attempt` (counted from 1) of `attempts` configured ones; later attempts go beyond.
    TBVHTTP_AttemptResult attempt(const TBVHTTP_QueueObject& request, const QByteArray& body, int attempt,
                                  int attempts, const TBVHTTP_Attachments& attachments,
                                  QList<TUpdateFile>* download_list);
    // The configured attempts failed: the error event and the SMS fallback of a group alarm.
    // retrying: the request goes on being tried.
    void attempts_ran_out(const TBVHTTP_QueueObject& request, int attempts_made, bool unclear,
                          const QString& last_error, bool retrying);
    // The request is given up after attempts_made attempts at the age of age_s seconds.
    void give_up(const TBVHTTP_QueueObject& request, int attempts_made, qint64 age_s, bool unclear);
    // Delivered after more than one attempt.
    void delivered_late(const TBVHTTP_QueueObject& request, int attempts_made, qint64 age_s);
    // A line of the request (its id and group in front).
    void log_for(const TBVHTTP_QueueObject& request, const QString& text);

    // The URL of attempt i (counted from 1).
    QString attempt_url(int attempt) const;

private:
    void begin(const TBVHTTP_QueueObject& request);
    void log(const QString& text) const;

    const TBVHTTP_Settings& m_settings;
    const QString m_ca_file;
    const TBVHTTP_Events& m_events;
    TAbortFlag& m_abort;
    TCurlSession* m_session;
    TBVHTTP_Outcome m_outcome = TBVHTTP_Outcome::Failed;
    QString m_api_key; // of the request under way, kept out of every log line
    QString m_tag;     // of the request under way: its id and group (the service's client only)
};

// How every line of a request begins: "Anfrage:[<X-Request-Id>] Gruppe:[<group>] ".
QString request_tag(const TBVHTTP_QueueObject& request);
