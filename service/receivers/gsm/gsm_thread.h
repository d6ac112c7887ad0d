#pragma once
// The GSM modem thread: opens the modem, runs the start jobs (message indication, own number,
// IMEI, signal), checks the signal every five minutes, reports state and signal quality, sends
// the queued SMS one at a time and reads incoming SMS off the modem.
//
// Design: the worker lives in a thread of its own (TOwnThreadReceiver), with its modem and its
// timers; the modem dialogue runs there asynchronously, so it never holds another thread. The
// start timer is the port's open policy (first attempt after 300 ms, then every 30 s while the
// open fails); the modem timer (500 ms) runs from the modem's first initialisation; the job
// timer (2000 ms) from the first successful open. sendSMS is called from any thread: it checks
// the number and appends to the outbound queue under the queue's lock; the job timer sends the
// head when the job state is atWAITING, the modem is ready and more than 10 s have passed since
// the last SMS (the creation of the thread at first). Each SMS gets one attempt.

#include "common/constants/service_status.h"
#include "service/receivers/gsm/sms_deliver_pdu.h"
#include "service/receivers/http/status_page_html.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

class TGsmModem;

enum TAT_job { atSTART, atIDLE, atPINcheck, atPINinput, atWAITING, atClosePort, atUnknown };

struct TOutboundSMSQueueObject {
    QString Fdnr;
    QString Ftext;
};

// A received SMS.
struct TSMS {
    QString scts, sec, max, ieia, ref;
    int status = 0;
    QString dnr, text;
    QDateTime ts;
    int tz = 0;
};

class TGSMThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kStartMs = 300;
    static constexpr int kModemRestartMs = 30000;
    static constexpr int kModemTimerMs = 500;
    static constexpr int kJobTimerMs = 2000;
    static constexpr int kSmsSpacingSecs = 10;
    static constexpr qsizetype kReceivedKept = 100;

    explicit TGSMThread(QObject* parent = nullptr);
    ~TGSMThread() override;

    // Set before start().
    int debuglevel = 0;
    int Port = 0;    // the port's number, for the log lines
    QString Fdevice; // the device path
    int Speed = 19200;
    bool use_escape_character = false;   // read by nothing
    bool sms_delete_empty_lines = false; // read by nothing
    int linecheck_interval = 60;         // seconds
    int signalcheck_interval = 300;      // seconds
    // Every log line, without a time in front; called in the worker's thread and in the callers
    // of sendSMS.
    std::function<void(const QString&)> LoggingData;

    // In the worker's thread.
    void start();
    void stop(); // DoTerminate
    TServiceStatus status() const { return status_.load(); }

    // From any thread: queues the SMS; false (with a "!! " line) when the number is refused.
    bool sendSMS(const QString& dnr, const QString& text);

    TAT_job job_state() const { return job_; }
    const QList<TSMS>& ReceivedList() const { return received_; }
    const QString& own_number() const { return own_number_; }
    const QString& imei() const { return imei_; }
    TGsmModem& modem() { return *modem_; }

signals:
    void StatusChange(TServiceStatus status);
    void StatusQualityChange(TServiceStatus status, TGSMQualityStatus quality);
    void SMS_signal(int count);
    void On_sms_send_success();
    void On_sms_send_error();
    void On_sms_number(const QString& number);
    void On_imei_number(const QString& imei);

private:
    void log(const QString& text) const;
    void log_at(int above, const QString& text) const;
    void set_status(TServiceStatus status);
    void raise_quality();
    void on_about_to_open();
    void on_opened();
    void on_open_failed(const QString& error);
    void on_disconnect();
    void on_reconnect();
    void on_initialize();
    void on_new_message(const QString& storage, int index);
    void on_read_message(const TSmsDeliver& sms, const QString& storage, int index);
    void tmr_modemTimer();
    void tmr_jobTimer();
    void run_start_jobs();
    void signalcheck();

    TGsmModem* modem_;
    QTimer tmr_modem_;
    QTimer tmr_job_;
    TAT_job job_ = atUnknown;
    std::atomic<TServiceStatus> status_{stOFFLINE};
    int quality_ = 0;
    QDateTime last_sms_;
    QDateTime last_signalcheck_;
    QDateTime last_modem_data_;
    bool job_done_[4] = {false, false, false, false};
    bool sending_ = false;
    bool stopped_ = false;
    QString own_number_;
    QString imei_;
    QList<TSMS> received_;
    std::mutex queue_lock_;
    std::deque<TOutboundSMSQueueObject> queue_;
};
