// The request spool on real SQLite files: what is written comes back whole and in order, also
// after the process that wrote it is gone; what is removed stays removed. The journal of accepted
// telegrams beside it: its rows come back open until the commit that spools their requests.
#include "common/alarmapi/bvhttp_spool.h"
#include "tests/common/alarmapi/sync_count_vfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

TBVHTTP_QueueObject fullRequest() {
    TBVHTTP_QueueObject r;
    r.Faction = apiFMS;
    r.Fapplication = appALARMIERUNG;
    r.Fdelay = 7;
    r.Frequired_updates = 3;
    int n = 0;
    // Every text field gets a text of its own, umlauts and line ends included.
    for (QString* field :
         {&r.Fapi_key,       &r.Fgruppenkuerzel, &r.Fnachricht,   &r.Fversion,    &r.Fosversion,
          &r.Fsendername,    &r.Finternal_ident, &r.Flat,         &r.Flong,       &r.Fland,
          &r.Fstrasse,       &r.Fhsnr,           &r.Fplz,         &r.Fort,        &r.Fzusatz,
          &r.Fstichwort,     &r.Fschlagwort,     &r.Fplannummer,  &r.Fmitteiler,  &r.Feinsatzmittel,
          &r.Feinsatznummer, &r.Fobjekt,         &r.Fbemerkung,   &r.Fraw,        &r.Faudiofile,
          &r.Feventid,       &r.Feventuid,       &r.Ffms_kennung, &r.Ffms_opta,   &r.Ffms_issi,
          &r.Ffms_status,    &r.Ffms_richtung,   &r.Ferror_title, &r.Ferror_data, &r.Fsource})
        *field = QStringLiteral("Feld %1 äöü\r\n\"x\"").arg(++n);
    return r;
}

void expectSame(const TBVHTTP_QueueObject& a, const TBVHTTP_QueueObject& b) {
    EXPECT_EQ(spool_text(a), spool_text(b));
    EXPECT_EQ(a.Faction, b.Faction);
    EXPECT_EQ(a.Fapplication, b.Fapplication);
    EXPECT_EQ(a.Fdelay, b.Fdelay);
    EXPECT_EQ(a.Fnachricht, b.Fnachricht);
    EXPECT_EQ(a.Frequest_id, b.Frequest_id);
}

TEST(AlarmApiSpool, RequestsComeBackWholeInOrderAfterReopening) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    TBVHTTP_QueueObject first = fullRequest();
    TBVHTTP_QueueObject second;
    second.Fapi_key = "KEY2";
    second.Fgruppenkuerzel = "G2";
    second.Frequest_id = "fixed-id";
    TBVHTTP_QueueObject third;
    third.Fgruppenkuerzel = "G3";
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
        ASSERT_TRUE(spool.add(first, 1000, error));
        ASSERT_TRUE(spool.add(second, 2000, error));
        ASSERT_TRUE(spool.add(third, 3000, error));
        EXPECT_NE(first.spool_id, 0);
        EXPECT_FALSE(first.Frequest_id.isEmpty()); // given here, so that a resend carries it
        EXPECT_EQ(second.Frequest_id, "fixed-id");
        const qint64 id = first.spool_id;
        ASSERT_TRUE(spool.add(first, 4000, error)); // already spooled: no second row
        EXPECT_EQ(first.spool_id, id);
        EXPECT_EQ(spool.count(), 3);
        spool.remove(third.spool_id);
        spool.remove(0);
    }
    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error));
    const auto entries = spool.entries();
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[0].request && entries[1].request);
    expectSame(*entries[0].request, first);
    expectSame(*entries[1].request, second);
    EXPECT_EQ(entries[0].created_ms, 1000);
    EXPECT_EQ(entries[1].created_ms, 2000);
    EXPECT_EQ(entries[0].request->spool_id, first.spool_id);
    EXPECT_EQ(entries[1].id, second.spool_id);
}

// The writer of RowSurvivesTheKillOfItsWriter: this program started again with BV_SPOOL_CHILD_FILE
// set writes one row before any test is run, says so and waits to be killed. It runs while the
// program starts up, so it is no test and never shows in a test list.
[[maybe_unused]] const bool spool_writer_child = [] {
    const char* file = std::getenv("BV_SPOOL_CHILD_FILE");
    if (!file || !*file)
        return false;
    auto* spool = new TBVHTTP_Spool; // never freed: the process is killed
    QString error;
    if (!spool->open(QString::fromLocal8Bit(file), error)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(error));
        std::_Exit(1);
    }
    TBVHTTP_QueueObject r;
    r.Fnachricht = "vor dem Absturz";
    if (!spool->add(r, 1, error) || spool->journal_add("POCSAG", "angenommen", 2) == 0) {
        std::fprintf(stderr, "add: %s\n", qPrintable(error));
        std::_Exit(1);
    }
    std::printf("WRITTEN\n");
    std::fflush(stdout);
    for (;;)
        pause();
}();

// A batch of requests reaches the disk with one sync before commit() returns, whatever its size;
// the journal rows noted done go in the same transaction. Journal rows alone, requests already
// spooled and a commit of nothing but journal rows are not synced. Counted at SQLite's file layer.
TEST(AlarmApiSpool, OneSyncPerBatchWithTheJournalRowsDoneInIt) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    const TSyncCountVfs disk;
    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    const qint64 first = spool.journal_add("POCSAG", R"({"ric":"1"})", 100);
    const qint64 second = spool.journal_add("ZVEI", R"({"zvei":"2"})", 200);
    const qint64 third = spool.journal_add("FMS", R"({"status":"3"})", 300);
    ASSERT_TRUE(first && second && third);
    spool.journal_done(first);
    spool.journal_done(second);
    EXPECT_EQ(spool.journal_count(), 3); // noted, not written yet

    std::vector<TBVHTTP_QueueObject> requests(5);
    std::vector<TBVHTTP_QueueObject*> batch;
    for (TBVHTTP_QueueObject& r : requests)
        batch.push_back(&r);
    int syncs = disk.syncs();
    ASSERT_TRUE(spool.commit(batch, 1000, error)) << error.toStdString();
    EXPECT_EQ(disk.syncs() - syncs, 1);
    EXPECT_EQ(spool.count(), 5);
    EXPECT_EQ(spool.journal_count(), 1);
    for (const TBVHTTP_QueueObject& r : requests) {
        EXPECT_NE(r.spool_id, 0);
        EXPECT_EQ(r.created_ms, 1000);
        EXPECT_FALSE(r.Frequest_id.isEmpty());
    }
    // Already spooled: nothing written, nothing synced.
    syncs = disk.syncs();
    ASSERT_TRUE(spool.commit(batch, 2000, error));
    EXPECT_EQ(disk.syncs(), syncs);
    EXPECT_EQ(spool.count(), 5);

    // A request written alone (another thread's) is synced too and leaves the rows noted done to
    // the commit of the requests they belong to.
    spool.journal_done(third);
    TBVHTTP_QueueObject single;
    syncs = disk.syncs();
    ASSERT_TRUE(spool.add(single, 3000, error));
    EXPECT_EQ(disk.syncs() - syncs, 1);
    EXPECT_EQ(spool.journal_count(), 1);
    syncs = disk.syncs();
    ASSERT_TRUE(spool.commit({}, 4000, error));
    EXPECT_EQ(disk.syncs(), syncs);
    EXPECT_EQ(spool.journal_count(), 0);
    // The next batch again with one sync.
    std::vector<TBVHTTP_QueueObject> more(3);
    syncs = disk.syncs();
    ASSERT_TRUE(spool.commit({&more[0], &more[1], &more[2]}, 5000, error));
    EXPECT_EQ(disk.syncs() - syncs, 1);
    EXPECT_EQ(spool.count(), 9);
}

// The open journal rows come back oldest first with their kind, text and time, also in the next
// process; a row deleted at the start stays deleted; a row noted done but never committed (the
// process ended before the batch) is open again.
TEST(AlarmApiSpool, JournalRowsStayOpenUntilTheirCommit) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    qint64 ids[3] = {};
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
        ids[0] = spool.journal_add("POCSAG", R"({"text":"Brand äöü"})", 1000);
        ids[1] = spool.journal_add("SDS", R"({"text":"B2"})", 2000);
        ids[2] = spool.journal_add("MQTT", R"({"text":"B3"})", 3000);
        spool.journal_done(ids[1]); // its batch never comes
    }
    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error));
    auto entries = spool.journal_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, ids[0]);
    EXPECT_EQ(entries[0].kind, "POCSAG");
    EXPECT_EQ(QString::fromUtf8(entries[0].telegram), R"({"text":"Brand äöü"})");
    EXPECT_EQ(entries[0].accepted_ms, 1000);
    EXPECT_EQ(entries[1].kind, "SDS");
    EXPECT_EQ(entries[2].accepted_ms, 3000);
    spool.journal_remove(ids[0]);
    spool.journal_done(ids[2]);
    ASSERT_TRUE(spool.commit({}, 4000, error));
    entries = spool.journal_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, ids[1]);
}

// The telegrams of one read: their rows in one transaction with one sync, in order, with the read's
// time; the intake's accept rewrites a row in place (same ID and time, no sync of its own); a
// rewrite of a row that is gone writes nothing; an empty read writes nothing.
TEST(AlarmApiSpool, ReadIsJournaledInOneSyncAndRewrittenAtTheAccept) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    const TSyncCountVfs disk;
    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    std::vector<std::pair<QString, QByteArray>> read;
    for (int i = 1; i <= 50; ++i)
        read.emplace_back(QStringLiteral("POCSAG gelesen"),
                          QByteArray(R"({"text":"T)") + QByteArray::number(i) + R"("})");
    int syncs = disk.syncs();
    const std::vector<qint64> ids = spool.journal_add_read(read, 7000);
    EXPECT_EQ(disk.syncs() - syncs, 1);
    ASSERT_EQ(ids.size(), read.size());
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    syncs = disk.syncs();
    EXPECT_TRUE(spool.journal_add_read({}, 7100).empty());
    EXPECT_EQ(disk.syncs(), syncs);

    syncs = disk.syncs();
    EXPECT_TRUE(spool.journal_rewrite(ids[1], QStringLiteral("POCSAG"), R"({"ric":"1234567"})"));
    EXPECT_EQ(disk.syncs(), syncs);
    spool.journal_remove(ids[2]);
    EXPECT_FALSE(spool.journal_rewrite(ids[2], QStringLiteral("POCSAG"), "{}"));

    TBVHTTP_Spool again;
    ASSERT_TRUE(again.open(file, error));
    const auto entries = again.journal_entries();
    ASSERT_EQ(entries.size(), 49u);
    EXPECT_EQ(entries[0].id, ids[0]);
    EXPECT_EQ(entries[0].kind, "POCSAG gelesen");
    EXPECT_EQ(entries[0].telegram, R"({"text":"T1"})");
    EXPECT_EQ(entries[0].accepted_ms, 7000);
    EXPECT_EQ(entries[1].id, ids[1]);
    EXPECT_EQ(entries[1].kind, "POCSAG");
    EXPECT_EQ(entries[1].telegram, R"({"ric":"1234567"})");
    EXPECT_EQ(entries[1].accepted_ms, 7000);
    EXPECT_EQ(entries[2].telegram, R"({"text":"T4"})");
}

// A row written by a process that is killed right afterwards is there for the next one.
TEST(AlarmApiSpool, RowSurvivesTheKillOfItsWriter) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    QProcess child;
    child.setProgram(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BV_SPOOL_CHILD_FILE", file);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("WRITTEN") && child.waitForReadyRead(60000))
        out += child.readAll();
    ASSERT_TRUE(out.contains("WRITTEN")) << out.toStdString();
    child.kill(); // SIGKILL: no destructor, no checkpoint
    child.waitForFinished(30000);

    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error));
    const auto entries = spool.entries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0].request);
    EXPECT_EQ(entries[0].request->Fnachricht, "vor dem Absturz");
    const auto journal = spool.journal_entries(); // written without a sync of its own
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].telegram, "angenommen");
}

TEST(AlarmApiSpool, UnreadableRowIsReportedNotGuessed) {
    EXPECT_EQ(spool_request("no json"), nullptr);
    EXPECT_EQ(spool_request(R"({"action":"unknown"})"), nullptr);
    const auto r = spool_request(R"({"action":"setfms","fms_status":"3"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Faction, apiFMS);
    EXPECT_EQ(r->Ffms_status, "3");
}

// A file that cannot serve as the spool is moved aside under a dated name, kept as it was, and a
// new spool is made in its place.
TEST(AlarmApiSpool, FileThatIsNoSpoolIsMovedAsideAndReplaced) {
    enum class Kind { RandomBytes, Directory, OtherDatabase };
    for (const Kind kind : {Kind::RandomBytes, Kind::Directory, Kind::OtherDatabase}) {
        SCOPED_TRACE(int(kind));
        QTemporaryDir dir;
        const QString path = dir.filePath("bvhttp_spool.db");
        QByteArray bytes;
        if (kind == Kind::RandomBytes) {
            for (int i = 0; i < 8192; ++i)
                bytes.append(char((i * 7919 + 13) % 251));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else if (kind == Kind::Directory) {
            ASSERT_TRUE(QDir().mkpath(path + "/inhalt"));
        } else {
            // A SQLite file whose "spool" table is another one.
            QProcess sqlite;
            sqlite.start("sqlite3", {path, "CREATE TABLE spool (X TEXT); INSERT INTO spool VALUES ('a');"});
            ASSERT_TRUE(sqlite.waitForFinished(10000));
            ASSERT_EQ(sqlite.exitCode(), 0);
        }
        TBVHTTP_Spool spool;
        QString error;
        QString moved_to;
        ASSERT_TRUE(spool.open(path, error, &moved_to)) << error.toStdString();
        ASSERT_FALSE(moved_to.isEmpty());
        EXPECT_TRUE(QFileInfo(moved_to).fileName().startsWith("bvhttp_spool.db.defekt-"))
            << moved_to.toStdString();
        EXPECT_TRUE(QFileInfo::exists(moved_to));
        if (kind == Kind::RandomBytes) {
            QFile f(moved_to);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
        if (kind == Kind::Directory) {
            EXPECT_TRUE(QFileInfo::exists(moved_to + "/inhalt"));
        }
        TBVHTTP_QueueObject request = fullRequest();
        ASSERT_TRUE(spool.add(request, 1000, error)) << error.toStdString();
        EXPECT_EQ(request.created_ms, 1000);
        EXPECT_EQ(spool.count(), 1);
    }
}

} // namespace
