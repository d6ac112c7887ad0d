#include "common/audio/audio_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QEventLoop>
#include <QMediaDevices>

namespace {

// Time granted after the expected end for the output to play its buffer out.
constexpr int kTailGraceMs = 100;
// How long a replaced output is kept after its stop.
constexpr int kRetireDelayMs = 5000;

std::optional<QAudioDevice> output_device(int number) {
    if (number < 0)
        return QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    if (number >= outputs.size())
        return std::nullopt;
    return outputs.at(number);
}

} // namespace

TAudioPlayer::TAudioPlayer(int output_number, QObject* parent)
    : QObject(parent), output_number_(output_number) {
    tail_timer_.setSingleShot(true);
    connect(&tail_timer_, &QTimer::timeout, this, [this] { end(true, QString()); });
}

// An output's own destructor runs the thread's pending events (PulseAudio): the player is quiet
// and its lists are out of reach before any output goes.
TAudioPlayer::~TAudioPlayer() {
    playing_ = false;
    tail_timer_.stop();
    std::vector<std::unique_ptr<QAudioSink>> outputs = std::move(retired_);
    retired_.clear();
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        outputs.push_back(std::move(sink_));
    }
    outputs.clear();
}

std::optional<QString> TAudioPlayer::output_name(int output_number) {
    const std::optional<QAudioDevice> device = output_device(output_number);
    if (!device)
        return std::nullopt;
    return output_number < 0 ? QString() : device->description();
}

bool TAudioPlayer::start(const TAudioClip& clip, QString* error) {
    const auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (playing_) {
        playing_ = false;
        tail_timer_.stop();
    }
    retire_sink();
    if (clip.empty())
        return refuse(QStringLiteral("no sound to play"));
    const std::optional<QAudioDevice> device = output_device(output_number_);
    if (!device || device->isNull())
        return refuse(QStringLiteral("no sound output %1").arg(output_number_));

    QAudioFormat format;
    format.setSampleRate(clip.sample_rate);
    format.setChannelCount(clip.channels);
    format.setSampleFormat(QAudioFormat::Int16);

    buffer_.close();
    data_ = QByteArray(reinterpret_cast<const char*>(clip.samples.data()),
                       qsizetype(clip.samples.size() * sizeof(qint16)));
    buffer_.setData(data_);
    buffer_.open(QIODevice::ReadOnly);
    duration_ms_ = clip.duration_ms();
    last_error_.clear();

    make_sink(*device, format);
    ++playback_;
    playing_ = true;
    started_.start();
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        const QString message = QStringLiteral("sound output error %1").arg(int(sink_->error()));
        playing_ = false;
        retire_sink();
        return refuse(message);
    }
    return true;
}

void TAudioPlayer::make_sink(const QAudioDevice& device, const QAudioFormat& format) {
    sink_ = std::make_unique<QAudioSink>(device, format);
    QAudioSink* sink = sink_.get();
    connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        if (!playing_ || sink != sink_.get())
            return;
        if (state == QAudio::IdleState) {
            on_idle();
        } else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) {
            // Not while the output is still inside its own signal.
            const QString error = QStringLiteral("sound output error %1").arg(int(sink->error()));
            QMetaObject::invokeMethod(
                this,
                [this, playback = playback_, error] {
                    if (playing_ && playback == playback_)
                        end(false, error);
                },
                Qt::QueuedConnection);
        }
    });
}

// The output goes out of use at once and is freed a few seconds later: PulseAudio may still
// report on it from its own thread until the server has confirmed the end of its stream.
void TAudioPlayer::retire_sink() {
    if (!sink_)
        return;
    sink_->disconnect(this);
    sink_->stop();
    QAudioSink* retired = sink_.get();
    retired_.push_back(std::move(sink_));
    QTimer::singleShot(kRetireDelayMs, this, [this, retired] {
        // Taken out of the list first: its destructor may run this thread's pending events.
        std::unique_ptr<QAudioSink> done;
        for (auto it = retired_.begin(); it != retired_.end(); ++it) {
            if (it->get() == retired) {
                done = std::move(*it);
                retired_.erase(it);
                break;
            }
        }
    });
}

// Every sample has been handed to the output; it plays what it holds, then the clip is over.
void TAudioPlayer::on_idle() {
    if (buffer_.bytesAvailable() > 0) {
        emit underrun();
        return;
    }
    if (tail_timer_.isActive())
        return;
    emit handed_over();
    const qint64 remaining = duration_ms_ - started_.elapsed();
    tail_timer_.start(int(qBound<qint64>(0, remaining, qint64(60) * 60 * 1000)) + kTailGraceMs);
}

void TAudioPlayer::stop() {
    if (playing_)
        end(false, QString());
}

void TAudioPlayer::end(bool completed, const QString& error) {
    tail_timer_.stop();
    if (playing_) {
        playing_ = false;
        sink_->stop();
    }
    buffer_.close();
    last_error_ = error;
    emit finished(completed);
}

bool TAudioPlayer::play(const TAudioClip& clip, const std::atomic<bool>& abort, QString* error) {
    if (abort.load())
        return false;
    QEventLoop loop;
    bool completed = false;
    const QMetaObject::Connection done = connect(this, &TAudioPlayer::finished, &loop, [&](bool ok) {
        completed = ok;
        loop.quit();
    });
    if (!start(clip, error)) {
        disconnect(done);
        return false;
    }
    QTimer abort_check;
    connect(&abort_check, &QTimer::timeout, this, [&] {
        if (abort.load())
            stop();
    });
    abort_check.start(20);
    if (playing_)
        loop.exec();
    disconnect(done);
    if (!completed && error && !last_error_.isEmpty())
        *error = last_error_;
    return completed;
}
