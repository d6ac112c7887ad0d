#pragma once
// Playback of a decoded clip on a sound output through Qt Multimedia (QAudioSink). The output is
// the default one or, by number, the index in QMediaDevices::audioOutputs(). The player belongs
// to the thread that created it.
//
// Two ways to play:
// - `start` returns at once; `finished` follows in the player's thread (which runs an event
//   loop) once the clip has been played out or the playback ended otherwise;
// - `play` plays to the end in the calling thread, with a local event loop, and returns early
//   when an abort flag is set.
//
// Each clip gets an output (QAudioSink) of its own; the one before is stopped and freed only
// seconds later. PulseAudio may still report on an output shortly after it was stopped, from its
// own thread: freeing it at once let such a report land on a freed object.

#include "common/audio/audio_clip.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QAudioDevice;
class QAudioFormat;
class QAudioSink;

class TAudioPlayer : public QObject {
    Q_OBJECT
public:
    // output_number below 0: the default output.
    explicit TAudioPlayer(int output_number = -1, QObject* parent = nullptr);
    ~TAudioPlayer() override;
    TAudioPlayer(const TAudioPlayer&) = delete;
    TAudioPlayer& operator=(const TAudioPlayer&) = delete;

    // Starts the clip (ending one that still plays, without its `finished`). False with the
    // reason in `error` when it cannot start; no signal follows then.
    bool start(const TAudioClip& clip, QString* error = nullptr);
    // Ends a playback under way; `finished(false)` follows at once.
    void stop();
    bool is_playing() const { return playing_; }

    // Plays the clip to the end and returns true; false when it could not start (reason in
    // `error`), failed while playing, or `abort` was set (it is looked at every 20 ms).
    bool play(const TAudioClip& clip, const std::atomic<bool>& abort, QString* error = nullptr);

    // The name of the output a number selects ("" for the default output), or nothing when there
    // is no such output.
    static std::optional<QString> output_name(int output_number);

signals:
    // completed: played out to the end.
    void finished(bool completed);
    // The output has taken every sample of the clip (it still plays what it holds).
    void handed_over();
    // The output ran dry while samples of the clip were still to come.
    void underrun();

private:
    void end(bool completed, const QString& error);
    void on_idle();
    void make_sink(const QAudioDevice& device, const QAudioFormat& format);
    void retire_sink();

    const int output_number_;
    std::unique_ptr<QAudioSink> sink_; // the output of the clip under way or the last one
    std::vector<std::unique_ptr<QAudioSink>> retired_;
    bool playing_ = false;
    quint64 playback_ = 0; // counts the clips started, so a late report finds its own
    QByteArray data_;
    QBuffer buffer_;
    QElapsedTimer started_;
    qint64 duration_ms_ = 0;
    QTimer tail_timer_; // the last samples still in the output's buffer
    QString last_error_;
};
