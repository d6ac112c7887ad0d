#pragma once
// A PulseAudio daemon for sound tests: started in a temporary directory with a null sink and a
// native-protocol socket of its own, never the user's or the system's sound server. Programs
// reach it by PULSE_SERVER=server(); what they play arrives at the sink's monitor, which
// `start_capture` records with parec (mono, 16 bit, 44.1 kHz).
//
//   PulseNullSink pulse;
//   if (!pulse.start()) GTEST_SKIP() << pulse.error();
//   pulse.start_capture();
//   ... play with PULSE_SERVER set ...
//   pulse.wait_bursts(3, ...);

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

class PulseNullSink {
public:
    static constexpr int kCaptureRate = 44100;
    static constexpr const char* kSink = "bvtestsink";

    PulseNullSink() = default;
    ~PulseNullSink() { stop(); }
    PulseNullSink(const PulseNullSink&) = delete;
    PulseNullSink& operator=(const PulseNullSink&) = delete;

    // Starts the daemon and waits until it answers; false (see error()) when it cannot run here.
    bool start() {
        if (!dir_.isValid())
            return fail(QStringLiteral("no temporary directory"));
        socket_ = dir_.filePath(QStringLiteral("native"));
        daemon_.setProcessEnvironment(environment());
        daemon_.setStandardOutputFile(dir_.filePath(QStringLiteral("pulseaudio.log")));
        daemon_.setStandardErrorFile(dir_.filePath(QStringLiteral("pulseaudio.log")), QIODevice::Append);
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket_),
                       QStringLiteral("-L"),
                       QStringLiteral("module-null-sink sink_name=%1 rate=%2")
                           .arg(QLatin1String(kSink))
                           .arg(kCaptureRate),
                       QStringLiteral("-L"), QStringLiteral("module-always-sink")});
        if (!daemon_.waitForStarted(test_deadline(5000)))
            return fail(QStringLiteral("pulseaudio does not start: ") + daemon_.errorString());
        QDeadlineTimer deadline(test_deadline(15000));
        while (!deadline.hasExpired() && daemon_.state() == QProcess::Running) {
            if (QFile::exists(socket_) && pactl({QStringLiteral("info")}))
                return pactl({QStringLiteral("set-default-sink"), QLatin1String(kSink)}) ||
                       fail(QStringLiteral("no default sink"));
            QThread::msleep(50);
        }
        return fail(QStringLiteral("pulseaudio does not answer: ") + log_text());
    }

    // For a test program's main(), before Qt Multimedia is first used: starts the daemon and
    // points this process's sound at it. Nothing (with a warning) when PulseAudio cannot start
    // here; the sound tests then skip.
    PulseNullSink* start_for_this_process() {
        if (!start()) {
            qWarning("PulseAudio cannot start: %s", qPrintable(error()));
            return nullptr;
        }
        qputenv("PULSE_SERVER", server().toUtf8());
        return this;
    }

    // Ends capture and daemon, each by its own pid.
    void stop() {
        for (QProcess* proc : {&capture_, &daemon_}) {
            if (proc->state() == QProcess::NotRunning)
                continue;
            proc->terminate();
            if (!proc->waitForFinished(test_deadline(10000)))
                proc->kill();
            proc->waitForFinished(test_deadline(5000));
        }
    }

    // Offers the sink's monitor as a capture input of its own named `name` (module-remap-source),
    // for programs that record what is played into the sink; false, with a warning, when it cannot.
    bool add_monitor_input(const char* name) {
        if (pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                   QStringLiteral("master=%1.monitor").arg(QLatin1String(kSink)),
                   QStringLiteral("source_name=%1").arg(QLatin1String(name))}))
            return true;
        qWarning("no remap source %s", name);
        return false;
    }

    // The value for PULSE_SERVER.
    QString server() const { return QStringLiteral("unix:") + socket_; }
    QString error() const { return error_; }
    QString dir() const { return dir_.path(); }

    // Records the sink's monitor from now on (a recording under way is ended and dropped).
    bool start_capture() {
        if (capture_.state() != QProcess::NotRunning) {
            capture_.terminate();
            if (!capture_.waitForFinished(test_deadline(10000)))
                capture_.kill();
            capture_.waitForFinished(test_deadline(5000));
        }
        QFile::remove(capture_file());
        capture_.setProcessEnvironment(environment());
        capture_.setStandardOutputFile(capture_file());
        capture_.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)),
                        QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                        QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(kCaptureRate),
                        QStringLiteral("--latency-msec=20")});
        return capture_.waitForStarted(test_deadline(5000)) || fail(QStringLiteral("parec does not start"));
    }

    // The samples recorded so far.
    std::vector<qint16> captured() const {
        QFile file(capture_file());
        std::vector<qint16> samples;
        if (!file.open(QIODevice::ReadOnly))
            return samples;
        const QByteArray bytes = file.readAll();
        samples.resize(std::size_t(bytes.size()) / 2);
        if (!samples.empty()) // nothing captured yet: memcpy must not see the empty vector's null
            std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        return samples;
    }

    // One stretch of sound in the capture: start and length in milliseconds.
    struct Burst {
        qint64 start_ms;
        qint64 length_ms;
    };
    // The stretches of sound, where a stretch ends after 150 ms of silence; stretches shorter
    // than 50 ms (clicks) are left out.
    std::vector<Burst> bursts() const {
        const std::vector<qint16> samples = captured();
        constexpr int kThreshold = 1000;
        const qint64 gap = kCaptureRate * 150 / 1000;
        std::vector<Burst> found;
        qint64 start = -1, last_loud = -1;
        const auto close = [&] {
            if (start >= 0 && (last_loud - start) * 1000 / kCaptureRate >= 50)
                found.push_back({start * 1000 / kCaptureRate, (last_loud - start) * 1000 / kCaptureRate});
            start = -1;
        };
        for (qint64 i = 0; i < qint64(samples.size()); ++i) {
            if (std::abs(int(samples[std::size_t(i)])) < kThreshold)
                continue;
            if (start >= 0 && i - last_loud > gap)
                close();
            if (start < 0)
                start = i;
            last_loud = i;
        }
        // A stretch counts once the silence after it has been recorded.
        if (start >= 0 && qint64(samples.size()) - last_loud > gap)
            close();
        return found;
    }

    // Waits until at least n stretches of sound have been recorded.
    bool wait_bursts(std::size_t n, int timeout_ms = 30000) const {
        QDeadlineTimer deadline(test_deadline(timeout_ms));
        while (!deadline.hasExpired()) {
            if (bursts().size() >= n)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString log_text() const {
        QFile file(dir_.filePath(QStringLiteral("pulseaudio.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString capture_file() const { return dir_.filePath(QStringLiteral("capture.raw")); }

    // The daemon and its clients keep their state in the test's directory.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("PULSE_SERVER"), server());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    bool pactl(const QStringList& args) const {
        QProcess proc;
        proc.setProcessEnvironment(environment());
        proc.start(QStringLiteral("pactl"), args);
        return proc.waitForFinished(test_deadline(5000)) && proc.exitStatus() == QProcess::NormalExit &&
               proc.exitCode() == 0;
    }

    bool fail(const QString& message) {
        error_ = message;
        return false;
    }

    QTemporaryDir dir_;
    QString socket_;
    QProcess daemon_;
    QProcess capture_;
    QString error_;
};

// A sine tone, mono 16 bit, made at test time.
inline std::vector<qint16> make_tone(int rate, int ms, double hz = 880.0, double amplitude = 0.5) {
    std::vector<qint16> samples(std::size_t(qint64(rate) * ms / 1000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    return samples;
}
