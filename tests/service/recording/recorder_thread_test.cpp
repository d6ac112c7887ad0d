// A level-triggered recorder in its own thread on a real capture: the input is a remap source of
// the test daemon's null sink monitor, into which paplay plays a tone made at test time.
#include "common/audio/audio_file.h"
#include "common/audio/recording_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/support/wait_until.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QMediaDevices>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Set in main when the PulseAudio daemon for this process starts; null makes the tests skip.
PulseNullSink* pulse = nullptr;
// Id of the capture source that main adds to the daemon and that input_number looks for.
const char* const kInput = "bvtestin";

namespace {

// Index of that source in Qt's input list, or -1 if it is absent; the recorder takes this index as
// its device number.
int input_number() {
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs.at(i).id() == QByteArray(kInput))
            return i;
    return -1;
}

// Recorder settings plus the log lines and status changes of one run; the callbacks come from the
// recorder's thread, so lines and states are guarded by mutex.
struct RecorderRun {
    QTemporaryDir dir;
    mutable QMutex mutex;
    QStringList lines;
    std::vector<TServiceStatus> states;
    std::unique_ptr<TOwnThreadReceiver<TRecordingThread>> receiver;

    explicit RecorderRun(int device) {
        auto w = std::make_unique<TRecordingThread>();
        w->FDeviceNumber = device;
        w->FFolderName = dir.path() + QLatin1Char('/');
        w->Frecord_files = true;
        w->Fmin_free_space = 0;
        w->Fgain_min = 20;
        w->Frecordtime_sec_min = 1;
        // The recorded files then match the card-*.wav pattern that the tests list.
        w->FPreFileName = QStringLiteral("card");
        w->Logging = [this](const QString& line) {
            QMutexLocker hold(&mutex);
            lines << line;
        };
        w->StatusChange = [this](TServiceStatus s) {
            QMutexLocker hold(&mutex);
            states.push_back(s);
        };
        // The receiver owns the recorder and runs it on its own thread under this name; the tests
        // start and stop it only through the receiver.
        receiver = std::make_unique<TOwnThreadReceiver<TRecordingThread>>(QStringLiteral("RecordingThread_0"),
                                                                          std::move(w));
    }
    QStringList log() const {
        QMutexLocker hold(&mutex);
        return lines;
    }
    std::size_t state_count() const {
        QMutexLocker hold(&mutex);
        return states.size();
    }
};

TEST(RecorderThread, ToneIntoTheInputGivesOneCompleteFile) {
    // Without the daemon or the source there is nothing to capture from, so the test is skipped.
    const int device = pulse ? input_number() : -1;
    if (device < 0)
        GTEST_SKIP() << "no PulseAudio capture here";
    RecorderRun run(device);
    run.receiver->start();
    // The tone is played only after the recorder has logged exactly one line containing "Device
    // (".
    ASSERT_TRUE(wait_until([&] { return run.log().filter(QStringLiteral("Device (")).size() == 1; }));
    TAudioClip tone;
    tone.sample_rate = 44100;
    tone.channels = 1;
    tone.samples = make_tone(44100, 1500, 440.0, 0.8);
    // The .wav.in ending keeps the tone out of the card-*.wav listing made later.
    const QString wav = run.dir.filePath(QStringLiteral("tone.wav.in"));
    ASSERT_TRUE(write_wav_file(wav, tone));
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PULSE_SERVER points paplay at the test daemon and not at a desktop one.
    env.insert(QStringLiteral("PULSE_SERVER"), pulse->server());
    player.setProcessEnvironment(env);
    // -d plays into the null sink, whose monitor feeds the capture source.
    player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QLatin1String(PulseNullSink::kSink), wav});
    ASSERT_TRUE(player.waitForFinished(test_deadline(30000)));
    // Started when the tone is heard, stopped a second after its end.
    ASSERT_TRUE(wait_until([&] { return run.state_count() >= 2; }, 30000))
        << run.log().join('\n').toStdString();
    run.receiver->stop();
    const QStringList files = QDir(run.dir.path()).entryList({QStringLiteral("card-*.wav")}, QDir::Files);
    // Exactly one file: the tone must lead to one recording, not several.
    ASSERT_EQ(files.size(), 1) << run.log().join('\n').toStdString();
    const auto clip = read_audio_file(run.dir.filePath(files.first()));
    ASSERT_TRUE(clip);
    // The bounds are loose, above 500 ms and below 10 s, because capture start and stop times
    // vary.
    EXPECT_GT(clip->duration_ms(), 500);
    EXPECT_LT(clip->duration_ms(), 10000);
}

TEST(RecorderThread, DevicePastTheListRecordsNothing) {
    if (!pulse)
        GTEST_SKIP() << "no PulseAudio here";
    // Valid numbers run from 0 to size - 1, so the input count is one past the last.
    RecorderRun run(int(QMediaDevices::audioInputs().size()));
    run.receiver->start();
    ASSERT_TRUE(wait_until([&] {
        // The log line repeats the rejected number, here the input count.
        return run.log().contains(
            QStringLiteral("wrong DeviceNumber:%1").arg(QMediaDevices::audioInputs().size()));
    }));
    run.receiver->stop();
    // No file of any kind may be left in the folder.
    EXPECT_TRUE(QDir(run.dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

// The daemon is started before QCoreApplication is created and before any test lists devices;
// pulse stays null if it cannot start.
int main(int argc, char** argv) {
    PulseNullSink sink;
    pulse = sink.start_for_this_process();
    // The source is added only when the daemon runs.
    if (pulse)
        pulse->add_monitor_input(kInput);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
