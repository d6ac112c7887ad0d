#pragma once
// The alarm-API client as the administration program uses it: one request at a time, sent by
// the one sender (TBVHTTP_Sender) with the administration program's lines and reply reading.
//
// Two ways of use:
// - request object: the caller sets `data`, calls DoHTTPsend() in its own thread as often as it
//   needs and ResetData() between the requests;
// - one-shot: SetFreeOnTerminate(true) and start(): DoHTTPsend() runs once in a thread of its
//   own, OnTerminate() follows in the owner's thread (the download list can still be read there),
//   then the file list and the download list are emptied and the object deletes itself.
// The events are raised in the thread that sends, not in the owner's.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_file_lists.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/http/bvhttp_settings.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;
class TCurlSession;

class TBVHTTP_RequestObject : public QObject {
    Q_OBJECT
public:
    explicit TBVHTTP_RequestObject(const TBVHTTP_Settings& settings, QObject* parent = nullptr);
    // Ends a transfer under way and waits for the thread.
    ~TBVHTTP_RequestObject() override;

    TBVHTTP_QueueObject data; // the request's fields; Faction is the action
    TBVHTTP_Events events;    // each raised only when assigned
    const TBVHTTP_Settings& settings() const { return settings_; }

    // Action apiQualify, application appBVWINS, no required updates, no delay, and the text fields
    // emptied. The administration program's client keeps "stichwort", "schlagwort",
    // "einsatznummer", "raw", the event ID and UID; both keep the fax, the update channel and the
    // lists.
    void ResetData();
    // One request with its attempts. True when a reply arrived and was read.
    bool DoHTTPsend();

    // The fax, the file list of update requests and the offered files.
    TBVHTTP_FileLists lists;

    void SetFreeOnTerminate(bool free) { free_on_terminate_ = free; }
    // One-shot: runs DoHTTPsend() once in a thread of its own. Does nothing for a request object
    // (free-on-terminate off) or when it has been started already.
    void start();
    // Ends the transfer under way and the pauses; no further attempt is made.
    void terminate() { abort_.request(); }

signals:
    // The one-shot has ended (in the owner's thread).
    void OnTerminate();

private:
    void log(const QString& text) const;
    void Execute();
    void DoTerminate();

    TBVHTTP_Settings settings_;
    QString ca_file_;
    TAbortFlag abort_;
    std::unique_ptr<TCurlSession> session_;
    bool free_on_terminate_ = false;
    std::unique_ptr<QThread> thread_;
};
