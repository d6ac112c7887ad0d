/*
 * TGSMThread drives a TGsmModem with two single-shot timers that re-arm themselves, and turns the
 * modem's signals into log lines and status changes. After Initialize, the modem timer runs the
 * four start jobs once and then keeps checking the signal and reporting received messages. When
 * nothing is left to start, it moves job_ to atWAITING. The job timer sends only while job_ is
 * atWAITING. It takes the head of queue_, one SMS at a time and spaced by kSmsSpacingSecs, and
 * pops it when the attempt ends. queue_ is only touched under queue_lock_.
 */
#include "service/receivers/gsm/gsm_thread.h"

#include "common/text/log_safe.h"
#include "common/text/sms_number.h"
#include "service/receivers/gsm/gsm_modem.h"
#include "service/receivers/gsm/gsm_signal_quality.h"
#include "service/receivers/serial/serial_port.h"

#include <exception>

namespace {

// Re-arms a single-shot timer whatever happens in its handler.
class TRearm {
public:
    // Re-arms in the destructor, so the timer restarts after any early return or exception in the
    // handler. It stays stopped once stopped_ is set.
    TRearm(QTimer& timer, bool& stopped) : timer_(timer), stopped_(stopped) {}
    ~TRearm() {
        if (!stopped_)
            timer_.start();
    }

private:
    QTimer& timer_;
    bool& stopped_;
};

// atWAITING gives an empty text, but the tick only logs jobs other than atWAITING. atUnknown and
// any value outside the enum give "atUNKNOWN".
QString job_text(TAT_job job) {
    switch (job) {
    case atSTART:
        return QStringLiteral("atSTART");
    case atIDLE:
        return QStringLiteral("atIDLE");
    case atPINcheck:
        return QStringLiteral("atPINcheck");
    case atPINinput:
        return QStringLiteral("atPINinput");
    case atClosePort:
        return QStringLiteral("atClosePort");
    case atWAITING:
        return QString();
    case atUnknown:
        break;
    }
    return QStringLiteral("atUNKNOWN");
}

} // namespace

// last_sms_ starts at construction time, so the first SMS waits kSmsSpacingSecs from then.
TGSMThread::TGSMThread(QObject* parent)
    : QObject(parent), modem_(new TGsmModem(this)), tmr_modem_(this), tmr_job_(this),
      last_sms_(QDateTime::currentDateTimeUtc()) {
    tmr_modem_.setSingleShot(true);
    // The intervals are set once here, so TRearm's plain start() reuses them.
    tmr_modem_.setInterval(kModemTimerMs);
    connect(&tmr_modem_, &QTimer::timeout, this, &TGSMThread::tmr_modemTimer);
    tmr_job_.setSingleShot(true);
    tmr_job_.setInterval(kJobTimerMs);
    connect(&tmr_job_, &QTimer::timeout, this, &TGSMThread::tmr_jobTimer);

    modem_->port().setReopenInterval(kModemRestartMs);
    connect(modem_, &TGsmModem::logLine, this, [this](const QString& text) { log(text); });
    connect(modem_, &TGsmModem::aboutToOpen, this, &TGSMThread::on_about_to_open);
    connect(modem_, &TGsmModem::opened, this, &TGSMThread::on_opened);
    connect(modem_, &TGsmModem::openFailed, this, &TGSMThread::on_open_failed);
    connect(modem_, &TGsmModem::Disconnect, this, &TGSMThread::on_disconnect);
    connect(modem_, &TGsmModem::Reconnect, this, &TGSMThread::on_reconnect);
    connect(modem_, &TGsmModem::Initialize, this, &TGSMThread::on_initialize);
    connect(modem_, &TGsmModem::NewMessage, this, &TGSMThread::on_new_message);
    connect(modem_, &TGsmModem::ReadMessage, this, &TGSMThread::on_read_message);
    connect(modem_, &TGsmModem::Ring, this,
            [this](const QString& text) { log(QStringLiteral("Ring [%1]").arg(text)); });
    connect(modem_, &TGsmModem::Cut, this, [this](int parts) {
        log(QStringLiteral("!! SMS zu lang, nach %1 Teilen abgeschnitten").arg(parts));
    });
    // Modem events reach the log only when debuglevel is above 0.
    connect(modem_, &TGsmModem::Event, this, [this](const QString& text) { log_at(0, text); });
}

TGSMThread::~TGSMThread() {
    log_at(0, QStringLiteral("Destroy start"));
    // Setting stopped_ keeps TRearm from restarting either timer.
    stopped_ = true;
    {
        const std::lock_guard lock(queue_lock_);
        queue_.clear(); // waiting SMS are not sent
    }
    log_at(0, QStringLiteral("Destroy 1"));
    received_.clear();
    log_at(0, QStringLiteral("Destroy fertig"));
}

void TGSMThread::log(const QString& text) const {
    if (LoggingData)
        LoggingData(text);
}

// Strictly greater: log_at(10, ...) needs a debuglevel of 11 or more.
void TGSMThread::log_at(int above, const QString& text) const {
    if (debuglevel > above)
        log(text);
}

void TGSMThread::set_status(TServiceStatus status) {
    // Stored before the emit, so a receiver that reads status_ sees the new value.
    status_ = status;
    emit StatusChange(status);
}

void TGSMThread::raise_quality() {
    emit StatusQualityChange(status_.load(), gsm_signal_quality(quality_));
}

// --- start and stop ---

void TGSMThread::start() {
    // Clearing stopped_ lets the timers re-arm again after an earlier stop().
    stopped_ = false;
    modem_->open({Fdevice, Speed}, kStartMs);
}

void TGSMThread::stop() {
    log_at(0, QStringLiteral("DoTerminate start"));
    stopped_ = true;
    try {
        log_at(0, QStringLiteral("DoTerminate 1"));
        // Closing fails every queued modem command. An SMS under way therefore ends in its
        // done(false) branch, which pops it from queue_.
        modem_->close();
        log_at(0, QStringLiteral("DoTerminate 3"));
        tmr_modem_.stop();
        log_at(0, QStringLiteral("DoTerminate 4"));
        tmr_job_.stop();
        log_at(0, QStringLiteral("DoTerminate 5"));
    } catch (const std::exception& e) {
        log(QStringLiteral("Exception (DoTerminate):[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    log_at(0, QStringLiteral("DoTerminate fertig"));
}

bool TGSMThread::sendSMS(const QString& dnr, const QString& text) {
    // The trimmed number is both checked and queued; the log shows the untrimmed input.
    const QString number = dnr.trimmed();
    if (!sms_number_valid(number)) {
        log(QStringLiteral("!! ungültige Rufnummer [%1], SMS verworfen").arg(log_safe(dnr)));
        return false;
    }
    const std::lock_guard lock(queue_lock_);
    queue_.push_back({number, text});
    return true;
}

// --- the port ---

void TGSMThread::on_about_to_open() {
    log(QStringLiteral("öffne ComPort:[%1] Speed:[%2]").arg(Port).arg(Speed));
    set_status(stCONNECTING);
}

void TGSMThread::on_opened() {
    log(QStringLiteral("Modem-Start erfolgreich"));
    log(QStringLiteral("Debuglevel: %1").arg(debuglevel));
    // atSTART holds back sending until the modem timer has run the start jobs and moved job_ to
    // atWAITING.
    job_ = atSTART;
    set_status(stONLINE);
    if (!tmr_job_.isActive())
        tmr_job_.start();
    raise_quality();
}

// Every failed open is tried again 30 s later.
void TGSMThread::on_open_failed(const QString& /*error*/) {
    log(QStringLiteral("Fehler beim Öffnen des ComPort:[%1] Speed:[%2]").arg(Port).arg(Speed));
    set_status(stOFFLINE);
    raise_quality();
}

void TGSMThread::on_disconnect() {
    log_at(0, QStringLiteral("Disconnect"));
    set_status(stOFFLINE);
    raise_quality();
}

void TGSMThread::on_reconnect() {
    log_at(0, QStringLiteral("Reconnect"));
    set_status(stONLINE);
    raise_quality();
}

void TGSMThread::on_initialize() {
    log_at(0, QStringLiteral("Initialize"));
    // After a reconnect, Initialize comes again, but a timer that is already running is left
    // alone.
    if (!stopped_ && !tmr_modem_.isActive())
        tmr_modem_.start();
}

// --- received messages ---

void TGSMThread::on_new_message(const QString& storage, int index) {
    log_at(0, QStringLiteral("NewMessage [%1][%2]").arg(storage).arg(index));
    modem_->read_and_delete(storage, index);
}

void TGSMThread::on_read_message(const TSmsDeliver& sms, const QString& storage, int index) {
    TSMS r;
    r.scts = sms.scts;
    r.sec = sms.sec;
    r.max = sms.max;
    r.ref = sms.ref;
    r.dnr = sms.dnr;
    r.text = sms.text;
    r.ts = sms.ts;
    r.tz = sms.tz;
    received_.append(r);
    // Only the newest messages are kept.
    while (received_.size() > kReceivedKept)
        received_.removeFirst();
    // A negative index marks a message handed over with +CMT rather than read from storage.
    if (index >= 0)
        log(QStringLiteral("ReadMessage [%1][%2]").arg(storage).arg(index));
    else
        log(QStringLiteral("ReadMessage [CMT]"));
    log_at(0, QStringLiteral("SMS von [%1] [%2]: [%3]").arg(log_safe(sms.dnr), sms.scts, log_safe(sms.text)));
}

// --- the timers ---

void TGSMThread::tmr_modemTimer() {
    tmr_modem_.stop();
    log_at(10, QStringLiteral("stoppe Timer"));
    const TRearm rearm(tmr_modem_, stopped_);
    try {
        // ran is true while any start job is undone. The jobs then go out in place of the periodic
        // work.
        bool ran = false;
        for (bool done : job_done_)
            ran = ran || !done;
        if (ran) {
            run_start_jobs();
        } else {
            log_at(5, QStringLiteral("keine run_start_jobs"));
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // signalcheck_interval is compared in seconds. A check that never ran counts as due.
            if (!last_signalcheck_.isValid() || last_signalcheck_.secsTo(now) >= signalcheck_interval)
                signalcheck();
            if (!received_.isEmpty())
                emit SMS_signal(static_cast<int>(received_.size()));
            // The tick after the start jobs moves atSTART to atWAITING, which opens the job timer
            // for sending. atClosePort closes the modem before doing the same.
            if (job_ == atSTART || job_ == atUnknown)
                job_ = atWAITING;
            else if (job_ == atClosePort) {
                modem_->close();
                job_ = atWAITING;
            }
        }
        if (debuglevel > 1 && job_ != atWAITING)
            log(QStringLiteral("aktueller Job: %1").arg(job_text(job_)));
    } catch (const std::exception& e) {
        log(QStringLiteral("Exception (tmr_modem_OnTimer):[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    log_at(10, QStringLiteral("starte Timer"));
}

// Each start job once in the thread's life; all that are undone go out in this one tick.
void TGSMThread::run_start_jobs() {
    // Each flag is set before its command is queued, so a failed command is not tried again. No
    // code in this class clears the flags, so a reconnect does not rerun the jobs.
    if (!job_done_[0]) {
        job_done_[0] = true;
        log_at(0, QStringLiteral("run_start_jobs job1"));
        modem_->command("AT+CNMI=3,2,0,1,1", {});
    }
    if (!job_done_[1]) {
        job_done_[1] = true;
        log_at(0, QStringLiteral("run_start_jobs job2"));
        modem_->read_own_number([this](const QString& number) {
            own_number_ = number;
            log(QStringLiteral("eigene Rufnummer[%1]").arg(number));
            emit On_sms_number(number);
        });
    }
    if (!job_done_[2]) {
        job_done_[2] = true;
        log_at(0, QStringLiteral("run_start_jobs job3"));
        modem_->read_imei([this](const QString& imei) {
            imei_ = imei;
            log(QStringLiteral("IMEI[%1]").arg(imei));
            emit On_imei_number(imei);
        });
    }
    if (!job_done_[3]) {
        job_done_[3] = true;
        log_at(0, QStringLiteral("signalcheck"));
        signalcheck();
    }
}

void TGSMThread::signalcheck() {
    // The time is taken when the request is queued, not when it is answered, so a slow or failed
    // read still spaces the checks.
    last_signalcheck_ = QDateTime::currentDateTimeUtc();
    modem_->read_signal([this](int value) {
        // A failed read stores -1, which shows as no quality.
        quality_ = value;
        log_at(0, QStringLiteral("signalcheck [%1]").arg(value));
        raise_quality();
    });
}

void TGSMThread::tmr_jobTimer() {
    tmr_job_.stop();
    const TRearm rearm(tmr_job_, stopped_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The early return still re-arms the timer through TRearm.
    if (job_ != atWAITING)
        return;
    TOutboundSMSQueueObject head;
    bool have = false;
    // The spacing test is strict: with kSmsSpacingSecs at 60, an SMS may go out only 61 or more
    // seconds after the last attempt ended.
    if (!sending_ && modem_->ready() && last_sms_.secsTo(now) > kSmsSpacingSecs) {
        // The head is copied, not popped, and stays in queue_ until the attempt ends. The lock is
        // released before send_sms(), because the done callback takes the same lock and runs
        // synchronously when the modem fails the command at once on a closed port.
        const std::lock_guard lock(queue_lock_);
        if (!queue_.empty()) {
            head = queue_.front();
            have = true;
        }
    }
    if (have) {
        log(QStringLiteral("queue SMS [%1][%2]").arg(head.Fdnr, log_safe(head.Ftext)));
        sending_ = true;
        modem_->send_sms(head.Fdnr, head.Ftext, [this](bool ok) {
            if (ok) {
                log(QStringLiteral("Versand SMS OK"));
                emit On_sms_send_success();
            } else {
                log(QStringLiteral("Versand SMS FEHLER"));
                emit On_sms_send_error();
            }
            // The end of the attempt counts as the time of the last SMS; the SMS is not retried.
            last_sms_ = QDateTime::currentDateTimeUtc();
            {
                const std::lock_guard lock(queue_lock_);
                // Pops whatever the result, so a failed SMS is dropped rather than sent again.
                if (!queue_.empty())
                    queue_.pop_front();
            }
            sending_ = false;
        });
    }
    // Runs when last_modem_data_ is unset or linecheck_interval seconds have passed, and then
    // repeats the count of received messages.
    if (!last_modem_data_.isValid() || last_modem_data_.secsTo(now) >= linecheck_interval) {
        log_at(5, QStringLiteral("Funktionsprüfung..."));
        if (!received_.isEmpty()) {
            log(QStringLiteral("SMS vorhanden [%1]").arg(received_.size()));
            emit SMS_signal(static_cast<int>(received_.size()));
        }
    }
}
