#include "common/audio/audio_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>

namespace {

// Time granted after the expected end for the output to play its buffer out.
constexpr int kTailGraceMs = 100;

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

TAudioPlayer::~TAudioPlayer() {
    if (sink_)
        sink_->stop();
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
    if (sink_) {
        QAudioSink* old = sink_.get();
        old->disconnect(this);
        old->stop();
        sink_.reset();
        tail_timer_.stop();
    }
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

    sink_ = std::make_unique<QAudioSink>(*device, format);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (!sink_)
            return;
        if (state == QAudio::IdleState)
            on_idle();
        else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
            // Not while the sink is still inside its own signal: end() frees it.
            const QString error = QStringLiteral("sound output error %1").arg(int(sink_->error()));
            const QPointer<QAudioSink> failed(sink_.get()); // null once that sink is gone
            QMetaObject::invokeMethod(
                this,
                [this, failed, error] {
                    if (failed && sink_.get() == failed)
                        end(false, error);
                },
                Qt::QueuedConnection);
        }
    });
    started_.start();
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        const QString message = QStringLiteral("sound output error %1").arg(int(sink_->error()));
        sink_.reset();
        return refuse(message);
    }
    return true;
}

// Every sample has been handed to the output; it plays what it holds, then the clip is over.
void TAudioPlayer::on_idle() {
    if (buffer_.bytesAvailable() > 0 || tail_timer_.isActive())
        return;
    const qint64 remaining = duration_ms_ - started_.elapsed();
    tail_timer_.start(int(qBound<qint64>(0, remaining, qint64(60) * 60 * 1000)) + kTailGraceMs);
}

void TAudioPlayer::stop() {
    if (sink_)
        end(false, QString());
}

void TAudioPlayer::end(bool completed, const QString& error) {
    tail_timer_.stop();
    if (sink_) {
        QAudioSink* sink = sink_.get();
        sink->disconnect(this);
        sink->stop();
        sink_.reset();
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
    if (sink_)
        loop.exec();
    disconnect(done);
    if (!completed && error && !last_error_.isEmpty())
        *error = last_error_;
    return completed;
}
