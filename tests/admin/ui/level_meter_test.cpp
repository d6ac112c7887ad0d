// The level meters of the page "Soundkarten" on a real capture: a PulseAudio daemon of the test's
// own with a null sink, whose monitor is offered as the input "bvtestin" (a remap source), into
// which paplay plays a tone made at test time. The daemon runs only when a test of this file runs,
// started before anything of the program asks for sound devices.
#include "admin/ui/settings/admin_settings.h"
#include "admin/ui/settings/sound_page.h"
#include "admin/ui/shell/frm_admin.h"
#include "admin/ui/sound/level_meters.h"
#include "common/audio/audio_file.h"
#include "common/audio/recording_thread.h"
#include "common/ini/ini_file.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/support/fake_admin_context.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test_files::read_file;
using test_files::write_file;

const char* const kInput = "bvtestin";
const char* const kSuite = "LevelMeter";

class SoundEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        bool wanted = false;
        for (int i = 0; i < unit.total_test_suite_count(); ++i)
            wanted =
                wanted || (unit.GetTestSuite(i)->should_run() &&
                           QLatin1String(unit.GetTestSuite(i)->name()).startsWith(QLatin1String(kSuite)));
        if (!wanted)
            return;
        sink_ = std::make_unique<PulseNullSink>();
        pulse = sink_->start_for_this_process();
        if (pulse)
            pulse->add_monitor_input(kInput);
    }
    void TearDown() override { sink_.reset(); }

    static inline PulseNullSink* pulse = nullptr;

private:
    std::unique_ptr<PulseNullSink> sink_;
};

[[maybe_unused]] ::testing::Environment* const sound_environment =
    ::testing::AddGlobalTestEnvironment(new SoundEnvironment);

int input_number() {
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs.at(i).id() == QByteArray(kInput))
            return i;
    return -1;
}

void fill_devices(QComboBox* list) {
    list->clear();
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        list->addItem(device.description());
}

QString admin_log(const QString& program_dir) {
    return QString::fromUtf8(read_file(program_dir + QStringLiteral("log/admin-") +
                                       QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                       QStringLiteral(".log")));
}

// Plays a loud tone of 3 s into the test sink (returns at once).
void play_tone(QProcess& player, const QString& dir) {
    TAudioClip tone;
    tone.sample_rate = 44100;
    tone.channels = 1;
    tone.samples = make_tone(44100, 3000, 440.0, 0.8);
    const QString wav = dir + QStringLiteral("tone.wav.in");
    ASSERT_TRUE(write_wav_file(wav, tone));
    player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QLatin1String(PulseNullSink::kSink), wav});
    ASSERT_TRUE(player.waitForStarted(test_deadline(10000)));
}

} // namespace

// Checking shows the gauge and locks the device list while the level rises; unchecking hides the
// gauge, frees the list and leaves the stopped meter in its slot; checking again waits for that
// meter and frees it before the new one takes the slot.
TEST(LevelMeter, ChecksStartStopAndReplaceTheCardsMeter) {
    const int device = SoundEnvironment::pulse ? input_number() : -1;
    if (device < 0)
        GTEST_SKIP() << "no PulseAudio capture here";
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TSoundPage page(context, nullptr);
    TLevelMeters meters(context, &page);
    QComboBox* list = page.cmb_soundcard[0];
    QProgressBar* gauge = page.gauge_soundcard[0];
    auto* check = page.findChild<QCheckBox*>(QStringLiteral("chb_gain0"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("Pegelanzeige"));
    fill_devices(list);
    list->setCurrentIndex(device);
    EXPECT_FALSE(gauge->isHidden());
    EXPECT_TRUE(page.gauge_soundcard[1]->isHidden());
    int loudest = 0;
    QObject::connect(gauge, &QProgressBar::valueChanged,
                     [&loudest](int v) { loudest = std::max(loudest, v); });

    check->click();
    EXPECT_FALSE(gauge->isHidden());
    EXPECT_FALSE(list->isEnabled());
    ASSERT_NE(meters.recordingthread(0), nullptr);
    EXPECT_FALSE(meters.recordingthread(0)->Frecord_files);
    const QString chosen = QStringLiteral("Device (%1): ").arg(device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return admin_log(context.program_dir()).contains(chosen); },
                                test_deadline(30000)))
        << admin_log(context.program_dir()).toStdString();
    // The capture comes up after that line: the tone waits for the gauge's first reading (the
    // silent sink's; a gauge without one stands at -1), or it could be over before the capture hears it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gauge->value() >= 0; }, test_deadline(30000)))
        << admin_log(context.program_dir()).toStdString();
    QProcess player;
    play_tone(player, context.program_dir());
    EXPECT_TRUE(QTest::qWaitFor([&] { return loudest > 0; }, test_deadline(30000)))
        << admin_log(context.program_dir()).toStdString();
    player.waitForFinished(test_deadline(30000));

    check->click();
    EXPECT_TRUE(gauge->isHidden());
    EXPECT_TRUE(list->isEnabled());
    QPointer<TRecordingThread> stopped = meters.recordingthread(0);
    ASSERT_FALSE(stopped.isNull());

    check->click();
    EXPECT_TRUE(stopped.isNull());
    ASSERT_NE(meters.recordingthread(0), nullptr);
    EXPECT_TRUE(admin_log(context.program_dir()).contains(QStringLiteral("DoTerminate")));
    meters.stop_all();
    EXPECT_EQ(meters.recordingthread(0), nullptr);
    // No meter writes files.
    EXPECT_TRUE(QDir(context.program_dir()).entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty());
}

// The main window: the track bar shows its threshold at once and konfig.ini gets it only when the
// settings are saved; closing the window ends every meter.
class LevelMeterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("BVWINS_PROGRAM_DIR", dir_.path().toUtf8());
    }
    void TearDown() override { qunsetenv("BVWINS_PROGRAM_DIR"); }
    QString konfig_path() const { return dir_.filePath(QStringLiteral("konfig.ini")); }

    QTemporaryDir dir_;
};

TEST_F(LevelMeterWindow, ThresholdIsSavedOnlyWithTheSettingsAndClosingEndsTheMeters) {
    ASSERT_TRUE(write_file(konfig_path(), "[soundcards]\r\ncard3_gain=40\r\n"));
    const QByteArray before = read_file(konfig_path());
    Tfrm_admin window;
    auto* trackbar = window.findChild<QSlider*>(QStringLiteral("trackbar_soundcard3"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("stext_soundcard3_pegel"));
    ASSERT_TRUE(trackbar && label);
    EXPECT_EQ(label->text(), QStringLiteral("Aufnahme-Schwelle (40%)"));
    trackbar->setValue(70);
    EXPECT_EQ(label->text(), QStringLiteral("Aufnahme-Schwelle (70%)"));
    EXPECT_EQ(read_file(konfig_path()), before);
    window.mi_settings_save->trigger();
    EXPECT_EQ(IniFile::fromFile(konfig_path())
                  .readInteger(QStringLiteral("soundcards"), QStringLiteral("card3_gain"), 0),
              70);
    EXPECT_EQ(window.settings().soundcards.cards[3].gain, 70);

    // Two meters, one running and one stopped: the window's close waits for both and frees them.
    auto* meters = window.findChild<TLevelMeters*>(QStringLiteral("level_meters"));
    ASSERT_NE(meters, nullptr);
    for (const char* name : {"chb_gain1", "chb_gain3"})
        window.findChild<QCheckBox*>(QLatin1String(name))->click();
    window.findChild<QCheckBox*>(QStringLiteral("chb_gain1"))->click();
    EXPECT_NE(meters->recordingthread(1), nullptr);
    EXPECT_NE(meters->recordingthread(3), nullptr);
    window.close();
    EXPECT_EQ(meters->recordingthread(1), nullptr);
    EXPECT_EQ(meters->recordingthread(3), nullptr);
}
