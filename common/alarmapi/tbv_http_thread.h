#pragma once
// The alarm-API client: runs one request at a time in a thread of its own, with the attempts,
// pauses and host order of its settings, and reports through Qt signals. Connected in the owner's
// thread, the signals arrive there queued, so sending never blocks the owner. Connect them with a
// receiver or context object that lives in the owner's thread (a bare lambda would run in the
// client's thread). send(), stop() and start() belong to the owner's thread.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_settings.h"
#include "common/update/update_file.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

class TBV_HTTPThread : public QObject {
    Q_OBJECT
public:
    explicit TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent = nullptr);
    ~TBV_HTTPThread() override;

    // Starts the client's thread; send() starts it too. Logs BVWINS_CA_FILE once when it is set.
    void start();
    // Hands one request over. False (and the request dropped) while another request is under way
    // or after stop(). requestFinished() follows the request's other signals.
    bool send(std::unique_ptr<TBVHTTP_QueueObject> request);
    bool isBusy() const { return m_busy.load(); }
    // Aborts a transfer or pause under way and ends the thread; no request is sent afterwards.
    void stop();

    const TBVHTTP_Settings& settings() const { return m_settings; }

    // The fax of the following group alarms (sent as "pdf_filename", "pdf_filedata").
    void insertFaxFile(const QString& filename, const QString& filedata_base64);
    // The file list of the following update requests.
    void insertUpdateFile(const QString& filename, const QString& version, int channel);
    void clearUpdateFileList();
    // The files an update reply offered.
    QList<TUpdateFile> downloadList() const;
    void clearDownloadFileList();

signals:
    void Logging(const QString& text);
    void SendSMS(const QString& text);
    void SendEventIds(const QString& ident, const QStringList& eventids);
    void SendEventFile(const QString& eventid, const QString& fileid, const QString& filename,
                       const QString& fileextension, const QString& filedata);
    void Error(int errorcode, const QString& apikey);
    void On_bv_apikey_success(const QString& apikey);
    void On_bv_apikey_error(int errorcode, const QString& apikey);
    void On_bv_action_groups(const QStringList& groups);
    void On_http_error(const QString& errortext);
    void On_http_success();
    // The request has ended: delivered is true when a reply was received and read.
    void requestFinished(bool delivered);

    // Internal: raised in the client's thread when a request has ended.
    void requestDone(bool delivered, QPrivateSignal);

private:
    void run_request(const TBVHTTP_QueueObject& request);

    const TBVHTTP_Settings m_settings;
    QString m_ca_file;
    TAbortFlag m_abort;
    QThread m_thread;
    std::unique_ptr<QObject> m_context; // lives in m_thread; runs the requests there
    std::atomic<bool> m_busy{false};
    bool m_started = false;
    bool m_stopped = false;

    mutable std::mutex m_lists_mutex;
    QString m_fax_filename;
    QString m_fax_data;
    QList<TUpdateFile> m_update_files;
    QList<TUpdateFile> m_download_list;
};
