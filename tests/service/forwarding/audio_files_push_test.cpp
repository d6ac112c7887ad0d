// The recordings' timer tick on real files with the context's clock: deletion after 180 s, files
// still being written, and uploads matched to the newest noted recording of their name.
#include "common/audio/wav_writer.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/alarms/audio_push_list.h"
#include "service/forwarding/audio_files_push.h"
#include "tests/support/fake_pipeline_context.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh folder as the recordings directory, a context whose clock stands still at
// a fixed time, and empty lists of noted recordings and waiting uploads. The members are built in
// declaration order: tmp comes before ctx because the constructor passes dir() into ctx, and push
// comes last because it takes the other three.
class AudioFilesPushTest : public ::testing::Test {
protected:
    AudioFilesPushTest() : ctx(QStringLiteral("[soundcards]\ndir=%1\n").arg(dir())) {
        // A fixed clock makes the ages given to note() exact, so the 180 s boundary can be tested
        // to the second.
        ctx.set_now(QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0)));
    }

    // The trailing slash lets path() append the name directly, e.g. "zvei-1-180" becomes dir() +
    // "zvei-1-180.wav".
    QString dir() const { return tmp.path() + QLatin1Char('/'); }
    QString path(const QString& name) const { return dir() + name + QStringLiteral(".wav"); }
    // A complete recording of the name.
    void record(const QString& name) {
        // The writer is destroyed when record() returns, unlike the writers the tests keep open.
        // 800 samples at 8000 Hz mono make 0.1 s of audio.
        TWavWriter writer;
        ASSERT_TRUE(writer.open(path(name), 8000, 1));
        const std::vector<qint16> samples(800, 1000);
        ASSERT_TRUE(writer.write(samples.data(), qint64(samples.size())));
    }
    void note(const QString& name, const QString& key, int seconds_ago) {
        // The entry's date is now minus the age, e.g. 180 gives 08:57:00 against the clock's
        // 09:00:00.
        files.add({.Fapikey = key, .Faudiofilename = name, .Fdate = ctx.now().addSecs(-seconds_ago)});
    }
    QTemporaryDir tmp;
    FakePipelineContext ctx;
    TAudioFileList files;
    TAudioPushList pushes;
    TAudioFilesPush push{ctx, files, pushes};
};

TEST_F(AudioFilesPushTest, NotedRecordingsGoAfter180Seconds) {
    struct Case {
        const char* name;
        int age;
        bool in_use;
        bool file_stays, entry_stays;
    };
    // Exactly 180 s is kept and 181 s goes, so the limit is strictly greater than 180 s.
    const Case cases[] = {
        {"zvei-1-180", 180, false, true, true},
        {"zvei-1-181", 181, false, false, false},
        {"zvei-1-900", 900, false, false, false},
        // Still being written: the recording is kept, the entry goes with one warning.
        {"zvei-1-busy", 181, true, true, false},
    };
    // These writers stay open through the tick, so their files count as still being written.
    std::vector<std::unique_ptr<TWavWriter>> open_writers;
    for (const Case& c : cases) {
        if (c.in_use) {
            open_writers.push_back(std::make_unique<TWavWriter>());
            ASSERT_TRUE(open_writers.back()->open(path(QLatin1String(c.name)), 8000, 1));
        } else {
            record(QLatin1String(c.name));
        }
        note(QLatin1String(c.name), QStringLiteral("KEY"), c.age);
    }
    push.tmr_audio_files_pushTimer();
    QStringList left;
    for (const auto& f : files.snapshot())
        left << f.Faudiofilename;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFile::exists(path(QLatin1String(c.name))), c.file_stays);
        EXPECT_EQ(left.contains(QLatin1String(c.name)), c.entry_stays);
    }
    // Only the 181 s and 900 s recordings are deleted.
    EXPECT_EQ(ctx.lines_with(QStringLiteral("AudioFileList, lösche Datei [")), 2);
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("!! AudioFileList, Datei in Bearbeitung, nicht gelöscht [%1]")
                                  .arg(path(QStringLiteral("zvei-1-busy")))),
              1);
    open_writers.clear();
}

// Two entries share the name zvei-7-a, OLDKEY at 60 s and NEWKEY at 10 s. E3 has no file at all
// and E4's file is still open, so only E1 and E2 can go.
TEST_F(AudioFilesPushTest, UploadsWaitForCompleteFilesAndTakeTheNewestEntry) {
    ctx.set_debug_level(1);
    record(QStringLiteral("zvei-7-a"));
    note(QStringLiteral("zvei-7-a"), QStringLiteral("OLDKEY"), 60);
    note(QStringLiteral("zvei-7-b"), QStringLiteral("BKEY"), 50);
    note(QStringLiteral("zvei-7-a"), QStringLiteral("NEWKEY"), 10);
    TWavWriter busy;
    ASSERT_TRUE(busy.open(path(QStringLiteral("zvei-7-busy")), 8000, 1));
    pushes.add({.Feventid = QStringLiteral("E1"), .Faudiofilename = QStringLiteral("zvei-7-a")});
    pushes.add({.Feventid = QStringLiteral("E2"), .Faudiofilename = QStringLiteral("zvei-7-a")});
    pushes.add({.Feventid = QStringLiteral("E3"), .Faudiofilename = QStringLiteral("zvei-7-missing")});
    pushes.add({.Feventid = QStringLiteral("E4"), .Faudiofilename = QStringLiteral("zvei-7-busy")});

    push.tmr_audio_files_pushTimer();

    // Both uploads carry NEWKEY, so the match is found from the end of the noted list, where the
    // newest entry was added.
    const auto sent = take_all(ctx.queues().BVHTTP_Queue);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& item : sent) {
        EXPECT_EQ(item->Faction, apiPushAudioFile);
        EXPECT_EQ(item->Fapi_key, QStringLiteral("NEWKEY"));
        EXPECT_EQ(item->Faudiofile, path(QStringLiteral("zvei-7-a")));
        EXPECT_EQ(item->Fversion, ctx.file_version());
    }
    // Walked from the last entry to the first.
    EXPECT_EQ(sent[0]->Feventid, QStringLiteral("E2"));
    EXPECT_EQ(sent[1]->Feventid, QStringLiteral("E1"));
    QStringList waiting;
    pushes.locked([&](std::vector<TAudioPushObject>& all) {
        for (const auto& p : all)
            waiting << p.Feventid;
    });
    // Uploads that cannot go yet stay in the list in their original order.
    EXPECT_EQ(waiting, (QStringList{"E3", "E4"}));
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("AudioPushList.Count [4]")), 1);
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("noch in Bearbeitung")), 1);
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("AudioPushList.Delete(i) [1]")), 1);
    // The scan stops at the first (newest) entry of the name.
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("check [zvei-7-a]<=>[zvei-7-a]")), 2);
    EXPECT_EQ(ctx.lines_with(QStringLiteral("check [zvei-7-b]")), 0);
    // Once the file is complete, the waiting upload goes.
    busy.close();
    push.tmr_audio_files_pushTimer();
    // E4's file is now complete, but no noted recording of that name exists, so nothing is queued.
    // The third "ok" line comes from this second tick.
    EXPECT_EQ(ctx.queues().BVHTTP_Queue.count(), 0); // no noted entry of that name
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("ok, weiterverarbeiten...")), 3);
}

} // namespace
