// The decoder watchdog in the running service with short times: without a decoder the test
// sound reaches the output (a PulseAudio null sink whose monitor is recorded) and "monitord" is
// stopped and started at the systemctl stand-in; with telegrams of the monitord client flowing,
// every telegram is a signal and no sound is played.
#include "common/audio/audio_file.h"
#include "tests/common/servicecontrol/systemctl_standin.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Set in main when the null sink starts; it stays null otherwise, and every test of the fixture is
// then skipped.
PulseNullSink* pulse = nullptr;
const QString kUnit = QStringLiteral("monitord.service");

class CdwProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pulse)
            GTEST_SKIP() << "PulseAudio cannot start here";
        ASSERT_TRUE(systemctl.valid());
        svc.setEnv(QStringLiteral("PULSE_SERVER"), pulse->server());
        svc.setEnv(QStringLiteral("BVWINS_SYSTEMCTL"), systemctl.script());
        svc.setEnv(QStringLiteral("BVWINS_UNIT_DIR"), systemctl.unit_dir());
        TAudioClip tone;
        tone.sample_rate = 44100;
        tone.channels = 1;
        tone.samples = make_tone(44100, 500);
        sound_file = svc.programDir() + QStringLiteral("CA90C.wav");
        ASSERT_TRUE(write_wav_file(sound_file, tone));
    }
    // The pause between sounds is 600 s, so a test hears at most one sound; after a sound the
    // service waits 2 s for a signal. The given text is appended as further sections.
    QString konfig(int max_no_signal, const QString& more = QString()) const {
        return QStringLiteral("[decodercheck]\naktiv=1\ndevicenumber=0\nsound_file=%1\n"
                              "max_no_signal_seconds=%2\nmin_between_playsound_seconds=600\n"
                              "max_waiting_signal_after_sound=2\n")
                   .arg(sound_file)
                   .arg(max_no_signal) +
               more;
    }

    TSystemctlStandIn systemctl;
    ServiceProcess svc;
    QString sound_file;
};

TEST_F(CdwProcess, WithoutDecoderTheSoundPlaysThenMonitordIsRestarted) {
    systemctl.set_states(kUnit, {QStringLiteral("active")});
    systemctl.set_states_after(kUnit, QStringLiteral("stop"), {QStringLiteral("inactive")});
    systemctl.set_states_after(kUnit, QStringLiteral("start"), {QStringLiteral("active")});
    ASSERT_TRUE(pulse->start_capture());
    // Two seconds without a signal start the sound; two more without one start the missing-signal
    // answer and the restart.
    ASSERT_TRUE(svc.start(konfig(2)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("CDW => Dienst [monitord] gestartet"), 60000))
        << svc.logLines().join('\n').toStdString();
    // The recorded monitor of the null sink must hold at least one burst, showing that the sound
    // reached the output.
    EXPECT_TRUE(pulse->wait_bursts(1));
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("CDW: play device 0")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("CDW missingsignal")).size(), 1);
    EXPECT_EQ(systemctl.calls_of(QStringLiteral("stop")).size(), 1);
    EXPECT_EQ(systemctl.calls_of(QStringLiteral("start")).size(), 1);
    // The service ends with exit code 0 and logs the end of the watchdog thread once.
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter(QStringLiteral(" beende CDWThread")).size(), 1);
}

TEST_F(CdwProcess, TelegramsOfTheDecoderAreSignals) {
    DecoderServerProcess monitord;
    // A decoder server acting as the monitord client, which the service connects to through the
    // [monitord] section.
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ASSERT_TRUE(svc.start(
        konfig(4, QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n").arg(monitord.port()))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("MONITORD: OnConnect"), 20000));
    // Telegrams for twice the time without signal, each one after the last was registered.
    const QDateTime until = QDateTime::currentDateTime().addSecs(8);
    int sent = 0;
    while (QDateTime::currentDateTime() < until) {
        // Each telegram carries the current epoch seconds and must produce one more "CDW: Signal "
        // line before the next is sent, so no gap of 4 s can arise.
        ASSERT_TRUE(monitord.command(
            QStringLiteral("SEND 320:%1:0:2345678:b:41\\r\\n").arg(QDateTime::currentSecsSinceEpoch())));
        ++sent;
        ASSERT_TRUE(svc.waitForLogCount(QStringLiteral("CDW: Signal "), sent, 20000));
        QThread::msleep(200); // pacing, not a wait for an event
    }
    const QStringList lines = svc.logLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("CDW: play")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("CDW missingsignal")).isEmpty());
    EXPECT_EQ(svc.stop(), 0);
}

TEST_F(CdwProcess, StopEndsRecordersThenWatchdog) {
    // The limit of 600 s keeps the watchdog quiet; cards 0 and 2 are set to record with ids 99 and
    // 98, and the log names them one above the card index (sound1, sound3).
    ASSERT_TRUE(svc.start(konfig(600, QStringLiteral("[soundcards]\ncard0_record=1\ncard0_id=99\n"
                                                     "card2_record=1\ncard2_id=98\ndir=%1rec/\n")
                                          .arg(svc.programDir()))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("sound3: wrong DeviceNumber:98"), 20000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("sound1: wrong DeviceNumber:99")));
    ASSERT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    // Index of the first line ending with the text, or -1; the first lookup is asserted found, so
    // a -1 later fails the ordering check.
    const auto at = [&](const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(text))
                return i;
        return -1;
    };
    // On stop the recorders end in card order, then the watchdog, then the action-list thread.
    const int first = at(QStringLiteral("beende RecordingThread0"));
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    EXPECT_LT(first, at(QStringLiteral("beende RecordingThread2")));
    EXPECT_LT(at(QStringLiteral("beende RecordingThread2")), at(QStringLiteral("beende CDWThread")));
    EXPECT_LT(at(QStringLiteral("beende CDWThread")), at(QStringLiteral("beende ACTIONLISTThread")));
    EXPECT_GE(at(QStringLiteral("Soundkarte1 ID:99")), 0);
    EXPECT_GE(at(QStringLiteral("Soundkarte3 ID:98")), 0);
    // Card 1 is not configured, so no recorder thread 1 is started or ended.
    EXPECT_EQ(lines.filter(QStringLiteral("beende RecordingThread1")).size(), 0);
}

} // namespace

// The sink is started before the application and the tests; if it fails a warning is printed and
// pulse stays null, so the fixture's tests skip.
int main(int argc, char** argv) {
    PulseNullSink sink;
    if (sink.start())
        pulse = &sink;
    else
        qWarning("PulseAudio cannot start: %s", qPrintable(sink.error()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
