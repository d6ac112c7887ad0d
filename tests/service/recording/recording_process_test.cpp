// An on-demand recording through a ZVEI alarm in the running service: with [alarm] record, the
// alarm starts a recording of sound card 0 at once (the test daemon's remap source of its null
// sink monitor); in silence it stops after [alarm] record_time_min (4 s: on a loaded machine the
// capture may start late) and leaves a complete WAV file.
#include "../../common/alarmapi/alarm_api_standin.h"
#include "common/audio/audio_file.h"
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Set in main once the daemon and the remap source are ready; null makes the test skip.
PulseNullSink* pulse = nullptr;

TEST(RecordingProcess, ZveiAlarmRecordsOnDemandUntilTheQuietTime) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here";
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    // A monitord decoder server that the service connects to through the [monitord] settings.
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    svc.setEnv(QStringLiteral("PULSE_SERVER"), pulse->server());
    {
        // The migration creates the service database, which then gets ZVEI 12345 under ID 4 and an
        // active API entry pointing at that ID.
        const QString file = svc.programDir() + "bvwins.mdb";
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        TDM_service db;
        db.open(file, [](const QString&) {});
        db.exec(
            "INSERT INTO zvei (ID, ZVEI, ZVEI_SIRENE, CHECKINTERVAL, AKTIV) VALUES (4, '12345', '', 0, 1)");
        db.exec("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT, AKTIV, DELAY) "
                "VALUES ('KEYS123456-station', 'LZ1', 4, 'ZVEI', 1, 0)");
        db.close();
    }
    // Recordings go below the program folder; the log line and the file names are checked against
    // this path.
    const QString dir = svc.programDir() + QStringLiteral("aufnahme/");
    ASSERT_TRUE(svc.start(QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n[traffic]\nurl=%2\n"
                                         "[alarm]\nrecord=1\nrecord_time_min=4\nrecord_time_max=20\n"
                                         "[soundcards]\ndir=%3\n")
                              .arg(monitord.port())
                              .arg(api.url(), dir)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("MONITORD: OnConnect"), 20000));
    // The command carries the current time and the code 12345; the doubled backslashes put a
    // literal backslash-r backslash-n into the command text.
    ASSERT_TRUE(monitord.command(
        QStringLiteral("SEND 300:%1:0:12345::\\r\\n").arg(QDateTime::currentSecsSinceEpoch())));
    // The file name begins with zvei-4-, using the ID of the ZVEI row, inside dir.
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("sound: starte Aufnahme: %1zvei-4-").arg(dir), 20000))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("sound: stoppe Aufnahme"), 20000))
        << svc.logLines().join('\n').toStdString();
    // Stopping the service must give exit code 0.
    EXPECT_EQ(svc.stop(), 0);
    const QStringList files = QDir(dir).entryList({QStringLiteral("zvei-4-*.wav")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Complete: the header tells the length of what was written.
    const auto clip = read_audio_file(dir + files.first());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->frames(), 0);
    // 44 header bytes plus two bytes per sample; the size matches only if the header was filled in
    // with the final length.
    EXPECT_EQ(QFileInfo(dir + files.first()).size(), 44 + qint64(clip->samples.size()) * 2);
    const QStringList lines = svc.logLines();
    // Exactly one terminate line: the recording ends once.
    EXPECT_EQ(lines.filter(QStringLiteral("sound: DoTerminate")).size(), 1) << lines.join('\n').toStdString();
    // No error line, marked "!!!", may appear.
    EXPECT_EQ(lines.filter(QStringLiteral("!!!")).size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

} // namespace

// The remap source is loaded here with pactl against the test daemon; if pactl fails or does not
// finish in time, pulse is reset and the test skips.
int main(int argc, char** argv) {
    PulseNullSink sink;
    if (sink.start()) {
        pulse = &sink;
        QProcess pactl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), sink.server());
        pactl.setProcessEnvironment(env);
        // Loads module-remap-source with the sink's monitor as master, under the source name
        // bvtestin.
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                     QStringLiteral("master=%1.monitor").arg(QLatin1String(PulseNullSink::kSink)),
                     QStringLiteral("source_name=bvtestin")});
        if (!pactl.waitForFinished(test_deadline(10000)) || pactl.exitCode() != 0)
            pulse = nullptr;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
