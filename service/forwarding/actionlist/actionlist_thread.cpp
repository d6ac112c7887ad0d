/*
 * Runs action items one at a time on its own thread. insertitem puts an item into the bounded
 * FActionItemQueue, or into the unbounded waiting_ deque when the queue is full or others already
 * wait; run takes items, refills the queue from waiting_ and dispatches each by type to a
 * do_actionitem function. waiting_mutex_ guards waiting_ and stopped_, iow_mutex_ guards the
 * output event, and abort_ interrupts sleeps, playback, speech and HTTP transfers. MQTT messages
 * are passed to a publisher living in a second thread that run starts and stops. stop must precede
 * destruction and is called by the destructor.
 */
#include "service/forwarding/actionlist/actionlist_thread.h"
#include "common/audio/audio_file.h"
#include "common/audio/audio_player.h"
#include "common/http/curl_post.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"
#include "service/forwarding/actionlist/action_parameters.h"
#include "service/forwarding/actionlist/actionitem_http.h"
#include "service/forwarding/actionlist/actionlist_mqtt.h"
#include "service/forwarding/actionlist/speech_synth.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// Time-outs of the HTTP items, in seconds.
constexpr int kHttpConnectTimeout = 10;
constexpr int kHttpReadTimeout = 10;

// Thrown to end one item; the handler of each do_actionitem function logs its message and the
// executor goes on.
struct TItemFailure : std::runtime_error {
    explicit TItemFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

TActionListThread::TActionListThread(const QString& program_dir, QObject* parent)
    : QThread(parent), program_dir_(program_dir) {
    setObjectName(QStringLiteral("ACTIONLISTThread"));
}

// The thread is stopped and joined before any member is destroyed.
TActionListThread::~TActionListThread() {
    stop();
    if (Fdebuglevel > 0)
        log(QStringLiteral("Destroy"));
}

// Locked because do_actionitem_iow reads the event from the executor thread.
void TActionListThread::set_iow_OutputEvent(TIOWOutputEvent event) {
    std::lock_guard lock(iow_mutex_);
    Fiow_outputevent = std::move(event);
}

void TActionListThread::log(const QString& text) const {
    if (FLoggingData)
        FLoggingData(text);
}

void TActionListThread::insertitem(int typ, const QString& parameter, const QString& text,
                                   const PAlarmData& alarmdata) {
    TActionItemQueueObject item{.Ftyp = typ,
                                .Fparameter = parameter,
                                .Ftext = text,
                                .FAlarmData = alarmdata,
                                .Fjobuid = new_jobuid()};
    // While anything waits, a new item joins the end of waiting_ even if the queue has room, so
    // items run in the order they were inserted.
    std::lock_guard lock(waiting_mutex_);
    if (stopped_)
        return; // dropped, its hold on the record with it
    // Only this function adds to the queue, under this lock: room seen here stays room.
    if (waiting_.empty() && FActionItemQueue.count() < FActionItemQueue.capacity())
        FActionItemQueue.put(std::move(item));
    else
        waiting_.push_back(std::move(item));
}

// Called by the executor after each take: it fills the freed slots front first. Example: capacity
// 2, queue A B, waiting C D; taking A moves C in, leaving B C queued and D waiting.
void TActionListThread::move_waiting_into_queue() {
    std::lock_guard lock(waiting_mutex_);
    while (!waiting_.empty() && FActionItemQueue.count() < FActionItemQueue.capacity()) {
        FActionItemQueue.put(std::move(waiting_.front()));
        waiting_.pop_front();
    }
}

// The item being processed has been taken and is not counted.
int TActionListThread::pending() const {
    std::lock_guard lock(waiting_mutex_);
    return FActionItemQueue.count() + int(waiting_.size());
}

// The waiting items are swapped out under the lock but destroyed after it, so releasing their
// records never holds the lock.
void TActionListThread::drop_pending() {
    std::deque<TActionItemQueueObject> dropped;
    {
        std::lock_guard lock(waiting_mutex_);
        dropped.swap(waiting_);
    }
    FActionItemQueue.clear();
}

// Order matters: stopped_ first so nothing more is accepted, then abort_ cuts any running sleep or
// transfer, then shutdown wakes a blocked take, then the thread is joined and leftovers dropped.
void TActionListThread::stop() {
    {
        std::lock_guard lock(waiting_mutex_);
        stopped_ = true;
    }
    abort_.request();
    FActionItemQueue.shutdown();
    if (isRunning()) {
        wait();
        bv_thread_waited(*this);
    }
    drop_pending();
}

// The player and the MQTT thread exist only while run executes; player_ points at the local player
// and is cleared before it goes.
void TActionListThread::run() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("Execute"));
    TAudioPlayer player;
    player_ = &player;
    mqtt_thread_ = std::make_unique<QThread>();
    mqtt_thread_->setObjectName(QStringLiteral("ACTIONLIST MQTT"));
    mqtt_ = new TActionMqttPublisher([this](const QString& text) { log(text); });
    mqtt_->moveToThread(mqtt_thread_.get());
    bv_delete_at_thread_end(*mqtt_thread_, mqtt_);
    mqtt_thread_->start();

    // The executor sleeps on its queue until an item comes; the stop shuts the queue, which wakes it.
    while (!abort_.isSet()) {
        std::optional<TActionItemQueueObject> item = FActionItemQueue.take();
        if (!item)
            break; // shut down and drained
        // Refilled before the item runs, so waiting items enter the queue while a long item plays
        // or sleeps.
        move_waiting_into_queue();
        process(*item);
        // The item, and its hold on the record, end here.
    }

    if (Fdebuglevel > 0)
        log(QStringLiteral("DoTerminate"));
    // Stopped only after the loop, when no item can still hand a message to mqtt_.
    mqtt_thread_->quit();
    mqtt_thread_->wait();
    bv_thread_waited(*mqtt_thread_);
    mqtt_ = nullptr;
    mqtt_thread_.reset();
    player_ = nullptr;
    // Items left when the loop ended through abort_ are released here.
    drop_pending();
}

void TActionListThread::process(const TActionItemQueueObject& item) {
    log(QStringLiteral("typ:[%1] parameter:[%2] text:[%3]").arg(item.Ftyp).arg(item.Fparameter, item.Ftext));
    switch (item.Ftyp) {
    case aiAUDIO:
        do_actionitem_audio(item);
        break;
    case aiTTS:
        do_actionitem_tts(item);
        break;
    case aiHTTP:
        do_actionitem_http(item);
        break;
    case aiIOW:
        do_actionitem_iow(item);
        break;
    case aiWAIT:
        do_actionitem_wait(item);
        break;
    case aiMQTT:
        do_actionitem_mqtt(item);
        break;
    default:
        break; // logged above, dropped
    }
}

// Plays the clip once and then repeats times more, sleeping wait seconds before each repetition;
// e.g. repeats 2, wait 3: play, 3 s, play, 3 s, play. Returns false when abort_ cut it short and
// throws TItemFailure when the player fails without an abort. after_first runs once, after the
// first playback.
bool TActionListThread::play_repeated(const TAudioClip& clip, int repeats, int wait, const QString& line,
                                      const std::function<void()>& after_first) {
    const auto play_once = [&] {
        QString error;
        if (player_->play(clip, abort_.flag(), &error))
            return true;
        if (abort_.isSet())
            return false;
        throw TItemFailure(error);
    };
    if (!play_once())
        return false;
    if (after_first)
        after_first();
    for (int i = 1; i <= repeats; ++i) {
        log(line.arg(i).arg(wait));
        // A wait of 0 plays the repetitions back to back; a false from sleep_seconds means abort_
        // was set.
        if (wait > 0 && !abort_.sleep_seconds(wait))
            return false;
        if (!play_once())
            return false;
    }
    return true;
}

void TActionListThread::do_actionitem_audio(const TActionItemQueueObject& item) {
    log(QStringLiteral("do_actionitem_audio"));
    try {
        const TAudioParameters p = audio_parameters(item.Fparameter);
        // The ending is compared exactly: "x.WAV" selects nothing.
        const bool wav = p.file.endsWith(QLatin1String(".wav"));
        const bool mp3 = p.file.endsWith(QLatin1String(".mp3"));
        if (wav)
            log(QStringLiteral("wave [%1]").arg(p.file));
        else if (mp3)
            log(QStringLiteral("mp3 [%1]").arg(p.file));
        // An empty name is reported as missing without asking the file system.
        const bool exists = !p.file.isEmpty() && QFile::exists(p.file);
        if (!exists)
            log(QStringLiteral("!! Datei existiert nicht:[%1]").arg(p.file));
        log(QStringLiteral("audio audio_file:[%1] audio_repeats:[%2] audio_wait:[%3]")
                .arg(p.file)
                .arg(p.repeats)
                .arg(p.wait));
        // A missing file or another ending ends the item after the logging, with nothing played.
        if (!exists || !(wav || mp3))
            return;
        log(QStringLiteral("Wiedergabe:[]"));
        QString error;
        const std::optional<TAudioClip> clip = read_audio_file(p.file, &error);
        if (!clip)
            throw TItemFailure(error);
        // The done line is logged only when every playback ran without an abort.
        if (play_repeated(*clip, p.repeats, p.wait, QStringLiteral("audio Wiederholung:[%1] pause:[%2]")))
            log(QStringLiteral("audio Wiederholungen done"));
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! do_actionitem_audio [%1]").arg(what(e)));
    }
}

// Speaks the alarm text: synthesize it, write it to temp/audio.wav under program_dir_, read that
// file back and play it with the item's repeats. Every TTS item overwrites the same file.
// program_dir_ is joined without a separator, so it must end in one.
void TActionListThread::do_actionitem_tts(const TActionItemQueueObject& item) {
    log(QStringLiteral("do_actionitem_tts"));
    // The numbered checkpoints of the item above level 4 (the seventh above level 1).
    const auto checkpoint = [this](int n) {
        // Example: at level 2 only checkpoint 7 is logged; from level 5 on all nine are.
        if (Fdebuglevel > (n == 7 ? 1 : 4))
            log(QStringLiteral("tts debug [%1]").arg(n));
    };
    try {
        const QString file = program_dir_ + QStringLiteral("temp/audio.wav");
        log(QStringLiteral("tts audio_file [%1]").arg(file));
        QDir().mkpath(program_dir_ + QStringLiteral("temp"));
        checkpoint(1);
        const TTtsParameters p = tts_parameters(item.Fparameter);
        checkpoint(2);
        if (Fdebuglevel > 0) {
            log(QStringLiteral("tts Auflistung Sprachen"));
            for (const TVoiceInfo& v : installed_voices())
                log(QStringLiteral(
                        "tts Beschreibung:[%1] Name:[%2] Vendor:[%3] Age:[%4] Gender:[%5] Language:[%6]")
                        .arg(v.description, v.name, v.vendor, v.age, v.gender, v.language));
        }
        checkpoint(3);
        if (const QString voice = speaking_voice(); !voice.isEmpty())
            log(QStringLiteral("tts nutze [%1]").arg(voice));
        checkpoint(4);
        QString error;
        const std::optional<TAudioClip> spoken = synthesize_speech(item.Ftext, abort_.flag(), &error);
        // An abort ends the item quietly; any other failure is thrown with the synthesizer's
        // error.
        if (!spoken) {
            if (abort_.isSet())
                return;
            throw TItemFailure(error);
        }
        checkpoint(5);
        if (!write_wav_file(file, *spoken, &error))
            throw TItemFailure(error);
        checkpoint(6);
        const std::optional<TAudioClip> clip = read_audio_file(file, &error);
        if (!clip)
            throw TItemFailure(error);
        checkpoint(7);
        log(QStringLiteral("tts tts_repeats [%1]").arg(p.repeats));
        const bool done = play_repeated(*clip, p.repeats, p.wait,
                                        QStringLiteral("tts Wiederholung:[%1] pause:[%2]"), [this] {
                                            if (Fdebuglevel > 1)
                                                log(QStringLiteral("tts BlockingRun done"));
                                        });
        checkpoint(8);
        if (done && Fdebuglevel > 1)
            log(QStringLiteral("tts Wiederholungen done"));
        checkpoint(9);
    } catch (const std::exception& e) {
        log(QStringLiteral("tts Fehler do_actionitem_tts:[%1]").arg(what(e)));
    }
}

// Sends the alarm over HTTP, up to p.retries attempts. Within one attempt the JSON POST, the form
// POST and the GET run in that order, each only if selected and the one before succeeded.
// Fhttp_retry_seconds is a member: an item without http_retry_seconds waits as long as the last
// item that gave one.
void TActionListThread::do_actionitem_http(const TActionItemQueueObject& item) {
    const QString& jobid = item.Fjobuid;
    log(QStringLiteral("do_actionitem_http jobid:[%1]").arg(jobid));
    try {
        const THttpParameters p = http_parameters(item.Fparameter);
        if (p.retry_seconds)
            Fhttp_retry_seconds = *p.retry_seconds;
        if (Fdebuglevel > 1)
            log(QStringLiteral("http jobid:[%1], R-Timeout:%2, C-Timeout:%3")
                    .arg(jobid)
                    .arg(kHttpReadTimeout)
                    .arg(kHttpConnectTimeout));

        // Every request carries its own headers: nothing of one request is left for the next.
        const auto request = [](QByteArray method, const QString& url, QList<QByteArray> headers,
                                QByteArray body) {
            TCurlRequest r;
            r.method = std::move(method);
            r.url = url;
            r.headers = std::move(headers);
            r.headers << "Cache-Control: no-cache"
                      << "Connection: close";
            r.body = std::move(body);
            r.verify_certificates = false; // devices on the station's network, often self-signed
            r.connect_timeout_seconds = kHttpConnectTimeout;
            r.idle_timeout_seconds = kHttpReadTimeout;
            return r;
        };
        const auto utf8_check = [this](const QString& value) {
            const QString back = QString::fromUtf8(value.toUtf8());
            if (back != value)
                log(QStringLiteral("!! Error UTF8 Konvertierung orig:[%1] utf8:[%2] ").arg(value, back));
            if (Fdebuglevel > 3)
                log(QStringLiteral("string_to_utf8:[%1]=>[%2]").arg(value, back));
            return back;
        };

        QString url = p.url;
        // A retries value of 0 makes no attempt at all; abort_ is checked before each attempt.
        for (int attempt = 1; attempt <= p.retries && !abort_.isSet(); ++attempt) {
            log(QStringLiteral("http jobid:[%1] Versuch:%2/%3").arg(jobid).arg(attempt).arg(p.retries));
            TCurlPostResult result;
            // Starts as success so the first selected kind runs; e.g. with json and post selected,
            // a failed JSON POST skips the form POST and fails the attempt.
            result.ok = true;
            if (p.json) {
                const TAlarmData* record = item.FAlarmData.get();
                if (record && Fdebuglevel > 2) {
                    for (const auto& [name, value] :
                         {std::pair{"SDS_SERVICE", &record->SDS_SERVICE},
                          std::pair{"SDS_CALLING_IDENTITY", &record->SDS_CALLING_IDENTITY},
                          std::pair{"SDS_CALLING_IDENTITY_TYPE", &record->SDS_CALLING_IDENTITY_TYPE},
                          std::pair{"SDS_CALLED_IDENTITY", &record->SDS_CALLED_IDENTITY},
                          std::pair{"SDS_CALLED_IDENTITY_TYPE", &record->SDS_CALLED_IDENTITY_TYPE},
                          std::pair{"SDS_TEXT", &record->SDS_TEXT},
                          std::pair{"FMS_RICHTUNG", &record->FMS_RICHTUNG},
                          std::pair{"FMS_KENNUNG", &record->FMS_KENNUNG},
                          std::pair{"FMS_OPTA", &record->FMS_OPTA}, std::pair{"FMS_ISSI", &record->FMS_ISSI},
                          std::pair{"FMS_STATUS", &record->FMS_STATUS}})
                        log(QStringLiteral("%1:[%2]").arg(QLatin1String(name), *value));
                }
                const QByteArray json = json_body(item.Ftext, record, utf8_check);
                if (Fdebuglevel <= 0)
                    log(QStringLiteral("http jobid:[%1] JSON URL:[%2]").arg(jobid, url));
                else
                    log(QStringLiteral("http jobid:[%1] JSON URL:[%2] JSON:[%3]")
                            .arg(jobid, url, QString::fromUtf8(json)));
                result = curl_request(
                    request("POST", url,
                            {"Accept: application/json", "Content-Type: application/json; charset=utf-8",
                             "Content-Encoding: utf-8"},
                            json),
                    abort_.flag());
            }
            if (result.ok && p.post) {
                log(QStringLiteral("http jobid:[%1] POST URL:[%2]").arg(jobid, url));
                result = curl_request(
                    request("POST", url, {"Content-Type: application/x-www-form-urlencoded; charset=utf-8"},
                            form_body(item.Ftext)),
                    abort_.flag());
            }
            if (result.ok && p.get) {
                log(QStringLiteral("http jobid:[%1] GET URL:[%2]").arg(jobid, url));
                // Because url is replaced in place, from the second attempt on the JSON and form
                // POSTs also go to the URL with the text substituted.
                url = url_with_text(url, item.Ftext); // stays for the later attempts and kinds
                result = curl_request(request("GET", url, {}, {}), abort_.flag());
            }
            // An abort during a transfer ends the item without logging a result.
            if (abort_.isSet())
                return;
            if (result.ok) {
                log(QStringLiteral("http jobid:[%1] Datenübertragung erfolgreich Code:[%2] Data:[%3]")
                        .arg(jobid)
                        .arg(result.status)
                        .arg(QString::fromUtf8(result.reply)));
                return;
            }
            log(QStringLiteral("http jobid:[%1] Fehler:[%2]").arg(jobid, result.error));
            log(QStringLiteral("http jobid:[%1] Datenübertragung Fehler Code:[%2] Data:[%3]")
                    .arg(jobid)
                    .arg(result.status)
                    .arg(QString::fromUtf8(result.reply)));
            // No pause after the last attempt.
            if (attempt < p.retries) {
                log(QStringLiteral("http jobid:[%1] warte %2 Sekunden").arg(jobid).arg(Fhttp_retry_seconds));
                if (!abort_.sleep_seconds(Fhttp_retry_seconds))
                    return;
            }
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("Fehler do_actionitem_http:[%1] [%2]").arg(jobid, what(e)));
    }
}

void TActionListThread::do_actionitem_iow(const TActionItemQueueObject& item) {
    log(QStringLiteral("do_actionitem_iow"));
    try {
        const TIowParameters p = iow_parameters(item.Fparameter);
        // Both digits of "p.d" are needed; otherwise the item fails with the text as written.
        if (!p.port || !p.device)
            throw TItemFailure(QStringLiteral("'%1' is not a valid output (p.d)").arg(p.port_text));
        log(QStringLiteral("iow [%1] port:[%2] device:[%3] dauer:[%4]")
                .arg(p.serialnumber)
                .arg(*p.port)
                .arg(*p.device)
                .arg(p.dauer));
        TIOWOutputEvent event;
        {
            std::lock_guard lock(iow_mutex_);
            // Copied under the lock and called outside it, so set_iow_OutputEvent never waits for
            // a running output.
            event = Fiow_outputevent;
        }
        // With no event set, the item ends after its log line.
        if (event)
            event(p.serialnumber, *p.port, *p.device, p.dauer, false);
    } catch (const std::exception& e) {
        log(QStringLiteral("iow Fehler do_actionitem_iow:[%1]").arg(what(e)));
    }
}

void TActionListThread::do_actionitem_wait(const TActionItemQueueObject& item) {
    log(QStringLiteral("do_actionitem_wait"));
    try {
        const int msec = wait_parameter(item.Fparameter);
        log(QStringLiteral("wait msec:[%1]").arg(msec));
        // A zero or negative value returns at once; abort_ cuts a running wait short.
        if (msec > 0)
            abort_.sleep_ms(msec);
    } catch (const std::exception& e) {
        log(QStringLiteral("wait Fehler do_actionitem_wait:[%1]").arg(what(e)));
    }
}

void TActionListThread::do_actionitem_mqtt(const TActionItemQueueObject& item) {
    const QString& jobid = item.Fjobuid;
    log(QStringLiteral("do_actionitem_mqtt jobid:[%1]").arg(jobid));
    try {
        const TMqttParameters p = mqtt_parameters(item.Fparameter);
        // The message itself uses the copy of p captured below, so a later item overwriting these
        // members does not change it.
        Fmqtt_publish_topic = p.topic;
        Fmqtt_publish_value = p.value;
        log(QStringLiteral("do_actionitem_mqtt [%1:%2] topic:[%3] value:[%4]")
                .arg(p.host, p.port_text, p.topic, p.value));
        // The connection is the publisher's: the item ends once it has been started, and the
        // message carries this item's own topic and value.
        TActionMqttPublisher* publisher = mqtt_;
        // The call is queued into the publisher's thread and returns at once; the executor does
        // not wait for the broker.
        QMetaObject::invokeMethod(publisher, bv_handed_over([publisher, jobid, p] {
                                      publisher->publish(jobid, p.host, p.port, p.topic, p.value);
                                  }),
                                  Qt::QueuedConnection);
    } catch (const std::exception& e) {
        log(QStringLiteral("Fehler do_actionitem_mqtt:[%1] [%2]").arg(jobid, what(e)));
    }
}
