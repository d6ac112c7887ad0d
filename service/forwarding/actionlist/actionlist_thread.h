#pragma once
// The action-list executor: one worker thread that runs the queued action items strictly one
// after the other (sound, speech, HTTP calls, outputs, pauses, MQTT messages).
//
// Its queue holds 10 items; items handed over while it is full wait in order in front of it, so
// the producer (the selection in the main thread) never waits. The stop ends the item under way
// at once (pause, playback, speech, transfer, wait between attempts), drops the queued items and
// releases their records.

#include "common/alarmapi/abort_flag.h"
#include "service/core/queues/blocking_queue.h"
#include "service/forwarding/actionlist/action_item.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TAudioPlayer;
class TActionMqttPublisher;
struct TAudioClip;

class TActionListThread : public QThread {
    Q_OBJECT
public:
    using TLogging = std::function<void(const QString& text)>;
    using TIOWOutputEvent =
        std::function<void(const QString& serialnumber, int port, int device, int holdtime, bool inverted)>;

    // program_dir: with its trailing '/'; speech is written to its "temp/audio.wav".
    explicit TActionListThread(const QString& program_dir, QObject* parent = nullptr);
    ~TActionListThread() override; // stops the thread

    // Set before start (the service's start row).
    std::atomic<int> Fdebuglevel{1};
    void set_LoggingData(TLogging logging) { FLoggingData = std::move(logging); }
    // The IO-Warrior thread's output switch; unassigned, an output item logs and switches nothing.
    void set_iow_OutputEvent(TIOWOutputEvent event);

    // Queues an item with a new job id; never waits. Dropped (its record released) once the
    // executor has been stopped.
    void insertitem(int typ, const QString& parameter, const QString& text, const PAlarmData& alarmdata);

    // Ends the item under way, drops every queued item and ends the thread.
    void stop();

    // Items queued or waiting in front of the queue (not the one under way).
    int pending() const;

protected:
    void run() override;

private:
    void log(const QString& text) const;
    void move_waiting_into_queue();
    void drop_pending();
    void process(const TActionItemQueueObject& item);

    void do_actionitem_audio(const TActionItemQueueObject& item);
    void do_actionitem_tts(const TActionItemQueueObject& item);
    void do_actionitem_http(const TActionItemQueueObject& item);
    void do_actionitem_iow(const TActionItemQueueObject& item);
    void do_actionitem_wait(const TActionItemQueueObject& item);
    void do_actionitem_mqtt(const TActionItemQueueObject& item);
    // Plays once, then `repeats` more times after `wait` seconds each; `line` formats the
    // repetition line (repetition, pause). False when the stop came.
    bool play_repeated(const TAudioClip& clip, int repeats, int wait, const QString& line,
                       const std::function<void()>& after_first = {});

    const QString program_dir_;
    TLogging FLoggingData;
    mutable std::mutex iow_mutex_;
    TIOWOutputEvent Fiow_outputevent;

    TBlockingQueue<TActionItemQueueObject> FActionItemQueue{10};
    mutable std::mutex waiting_mutex_;
    std::deque<TActionItemQueueObject> waiting_; // in front of the full queue, in order
    bool stopped_ = false;                       // under waiting_mutex_
    TAbortFlag abort_;

    // Live from one item to the next (executor thread only).
    int Fhttp_retry_seconds = 5;
    QString Fmqtt_publish_topic;
    QString Fmqtt_publish_value;

    // Created in the executor's thread, freed as it ends.
    TAudioPlayer* player_ = nullptr;
    std::unique_ptr<QThread> mqtt_thread_;
    TActionMqttPublisher* mqtt_ = nullptr;
};
