// The request spool on real SQLite files: what is written comes back whole and in order, also
// after the process that wrote it is gone; what is removed stays removed. The journal of accepted
// telegrams beside it: its rows come back open until their requests are written, never after. A
// spool that another connection holds delays no caller: what is noted waits in memory and is
// written once the file is free; only a file that is no spool is moved aside.
#include "common/alarmapi/bvhttp_spool.h"
#include "tests/common/alarmapi/sync_count_vfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <thread>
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
        ASSERT_TRUE(spool.flush(60000));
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
    // A read whose request is written and whose row is not yet noted done: the kill falls
    // between the two.
    const std::vector<qint64> read = spool->journal_add_read({{"POCSAG gelesen", "gelesen"}}, 3);
    TBVHTTP_QueueObject of_read;
    of_read.Fnachricht = "aus dem Journal";
    of_read.journal_id = read.empty() ? 0 : read[0];
    if (!spool->add(r, 1, error) || spool->journal_add("POCSAG", "angenommen", 2) == 0 || read.size() != 1 ||
        !spool->add(of_read, 4, error) || !spool->flush(60000)) {
        std::fprintf(stderr, "add: %s\n", qPrintable(error));
        std::_Exit(1);
    }
    std::printf("WRITTEN\n");
    std::fflush(stdout);
    for (;;)
        pause();
}();

// What is noted is written in the background, in order: a run of requests reaches the disk with one
// sync whatever its size, and the journal rows noted done after them go in the same transaction or a
// later one. Journal rows alone and a run of nothing but journal rows are not synced. The writer's
// sync runs outside SQLite (so outside any connection's lock); SQLite syncs only in the writer's
// checkpoints, never in a commit: many times the log's checkpoint size written in runs leaves the
// log small, and no other thread ever syncs, the closing of the spool included.
TEST(AlarmApiSpool, WriterSyncsEachRunOfRequestsWithTheJournalRowsDoneAfterThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    const TSyncCountVfs disk;
    auto owned = std::make_unique<TBVHTTP_Spool>();
    TBVHTTP_Spool& spool = *owned;
    std::atomic<int> synced{0};
    std::mutex writer_mutex;
    std::thread::id writer;
    spool.set_sync_call([&](int fd) {
        ++synced;
        std::lock_guard lock(writer_mutex);
        writer = std::this_thread::get_id();
        return ::fdatasync(fd);
    });
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    const int sqlite_syncs = disk.syncs();
    const qint64 first = spool.journal_add("POCSAG", R"({"ric":"1"})", 100);
    const qint64 second = spool.journal_add("ZVEI", R"({"zvei":"2"})", 200);
    const qint64 third = spool.journal_add("FMS", R"({"status":"3"})", 300);
    ASSERT_TRUE(first && second && third);

    std::vector<TBVHTTP_QueueObject> requests(5);
    std::vector<TBVHTTP_QueueObject*> batch;
    for (TBVHTTP_QueueObject& r : requests)
        batch.push_back(&r);
    int syncs = synced.load();
    ASSERT_TRUE(spool.commit(batch, 1000, error)) << error.toStdString();
    for (const TBVHTTP_QueueObject& r : requests) {
        EXPECT_NE(r.spool_id, 0); // given at once, before the row is written
        EXPECT_EQ(r.created_ms, 1000);
        EXPECT_FALSE(r.Frequest_id.isEmpty());
    }
    spool.journal_done(first);
    spool.journal_done(second);
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_GE(synced.load() - syncs, 1);
    EXPECT_LE(synced.load() - syncs, 2); // the requests, and the rows done when they came later
    EXPECT_EQ(spool.count(), 5);
    EXPECT_EQ(spool.journal_count(), 1);
    // Already spooled: nothing noted, nothing synced.
    syncs = synced.load();
    ASSERT_TRUE(spool.commit(batch, 2000, error));
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(synced.load(), syncs);
    EXPECT_EQ(spool.count(), 5);
    // A journal row alone is not synced.
    spool.journal_done(third);
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(synced.load(), syncs);
    EXPECT_EQ(spool.journal_count(), 0);
    // A removal of a written row.
    spool.remove(requests[0].spool_id);
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(spool.count(), 4);
    // The next run of requests again with one sync; numbers go on after the last.
    std::vector<TBVHTTP_QueueObject> more(3);
    syncs = synced.load();
    ASSERT_TRUE(spool.commit({&more[0], &more[1], &more[2]}, 5000, error));
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(synced.load() - syncs, 1);
    EXPECT_EQ(spool.count(), 7);
    EXPECT_GT(more[0].spool_id, requests[4].spool_id);
    EXPECT_EQ(disk.syncs(), sqlite_syncs);

    // Some 6,000 pages in runs of 150 requests of nearly a page each: the log passes the
    // checkpoint's size several times, and the writer's checkpoints keep it near that size.
    const QString log_file = file + "-wal";
    qint64 largest_log = 0;
    for (int run = 0; run < 40; ++run) {
        std::vector<TBVHTTP_QueueObject> big(150);
        std::vector<TBVHTTP_QueueObject*> pointers;
        for (TBVHTTP_QueueObject& r : big) {
            r.Fnachricht = QString(3500, QLatin1Char('x'));
            pointers.push_back(&r);
        }
        ASSERT_TRUE(spool.commit(pointers, 6000 + run, error));
        ASSERT_TRUE(spool.flush(60000));
        largest_log = std::max(largest_log, QFileInfo(log_file).size());
    }
    EXPECT_EQ(spool.count(), 7 + 40 * 150);
    EXPECT_GT(disk.syncs(), sqlite_syncs); // the checkpoints'
    EXPECT_LT(largest_log, 3 * 1000 * 4200);
    std::thread::id writer_thread;
    {
        std::lock_guard lock(writer_mutex);
        writer_thread = writer;
    }
    // Those of the open (a new file's tables, in the opening thread) and none since.
    EXPECT_EQ(disk.syncs_outside(writer_thread), sqlite_syncs);
    owned.reset();
    EXPECT_EQ(disk.syncs_outside(writer_thread), sqlite_syncs);
}

// The open journal rows come back oldest first with their kind, text and time, also in the next
// process; a row deleted at the start stays deleted; a row noted done is written by the end of its
// spool object.
TEST(AlarmApiSpool, JournalRowsStayOpenUntilTheirRequestsAreWritten) {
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
    ASSERT_TRUE(spool.flush(60000));
    entries = spool.journal_entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, ids[1]);
}

// A write that fails (the disk) keeps what it would have written noted, in order, and nothing noted
// later passes it: the journal row of a telegram stays while its requests are not on the disk, and
// comes back open in the next run when the disk never recovered. Once the disk writes again, the
// requests and the row leave together; a request delivered meanwhile is never written at all.
TEST(AlarmApiSpool, FailedWriteKeepsTheJournalRowUntilItsRequestsAreWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    TSyncCountVfs disk;
    for (const bool recovers : {false, true}) {
        SCOPED_TRACE(recovers ? "the disk recovers" : "the disk never recovers");
        QStringList lines;
        std::mutex lines_mutex;
        qint64 telegram = 0;
        {
            TBVHTTP_Spool spool;
            spool.set_log([&](const QString& line) {
                std::lock_guard lock(lines_mutex);
                lines << line;
            });
            QString error;
            ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
            telegram = spool.journal_add("POCSAG", R"({"text":"Brand"})", 1000);
            ASSERT_NE(telegram, 0);
            ASSERT_TRUE(spool.flush(60000));
            disk.fail_writes(true);
            std::vector<TBVHTTP_QueueObject> requests(3);
            requests[0].Fgruppenkuerzel = "G1";
            requests[1].Fgruppenkuerzel = "G2";
            requests[2].Fgruppenkuerzel = "G3";
            ASSERT_TRUE(spool.commit({&requests[0], &requests[1], &requests[2]}, 2000, error));
            spool.journal_done(telegram);
            EXPECT_FALSE(spool.flush(2500));
            EXPECT_GE(spool.pending(), 1);
            spool.remove(requests[1].spool_id); // delivered while the disk failed
            if (recovers) {
                disk.fail_writes(false);
                ASSERT_TRUE(spool.flush(60000));
                EXPECT_EQ(spool.journal_count(), 0);
                const auto entries = spool.entries();
                ASSERT_EQ(entries.size(), 2u);
                EXPECT_EQ(entries[0].request->Fgruppenkuerzel, "G1");
                EXPECT_EQ(entries[1].request->Fgruppenkuerzel, "G3");
                for (const auto& entry : entries)
                    spool.remove(entry.id);
                ASSERT_TRUE(spool.flush(60000));
            } // else still failing at the end: the last try fails too
        }
        disk.fail_writes(false);
        {
            std::lock_guard lock(lines_mutex);
            EXPECT_EQ(lines.filter("nicht geschrieben [").filter("Änderungen warten, neuer Versuch").size(),
                      1)
                << lines.join('\n').toStdString();
            EXPECT_EQ(lines.filter("wieder geschrieben").size(), recovers ? 1 : 0);
        }
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
        EXPECT_EQ(spool.count(), 0);
        const auto journal = spool.journal_entries();
        if (recovers) {
            EXPECT_TRUE(journal.empty());
        } else {
            ASSERT_EQ(journal.size(), 1u); // the telegram is run again
            EXPECT_EQ(journal[0].id, telegram);
            spool.journal_remove(telegram);
        }
    }
}

// The telegrams of one read: their rows in one transaction, in order, with the read's time, synced
// once by the writer beside the caller (the caller waits for no write); the intake's accept
// rewrites a row in place (same ID and time, no sync of its own); a rewrite of a row that is gone
// writes nothing; an empty read writes nothing.
TEST(AlarmApiSpool, ReadIsJournaledInOneSyncAndRewrittenAtTheAccept) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    const TSyncCountVfs disk;
    TBVHTTP_Spool spool;
    std::atomic<int> synced{0};
    std::atomic<bool> log_file{true}; // every sync is of the write-ahead log
    const QString log_path =
        QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/bvhttp_spool.db-wal");
    spool.set_sync_call([&](int fd) {
        ++synced;
        if (QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget() != log_path)
            log_file = false;
        return ::fdatasync(fd);
    });
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    std::vector<std::pair<QString, QByteArray>> read;
    for (int i = 1; i <= 50; ++i)
        read.emplace_back(QStringLiteral("POCSAG gelesen"),
                          QByteArray(R"({"text":"T)") + QByteArray::number(i) + R"("})");
    int syncs = disk.syncs();
    const std::vector<qint64> ids = spool.journal_add_read(read, 7000);
    EXPECT_EQ(disk.syncs(), syncs);
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(synced.load(), 1);
    EXPECT_TRUE(log_file.load());
    ASSERT_EQ(ids.size(), read.size());
    for (std::size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_TRUE(spool.journal_add_read({}, 7100).empty());
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(synced.load(), 1);

    syncs = disk.syncs();
    EXPECT_TRUE(spool.journal_rewrite(ids[1], QStringLiteral("POCSAG"), R"({"ric":"1234567"})"));
    EXPECT_EQ(disk.syncs(), syncs);
    spool.journal_remove(ids[2]);
    EXPECT_FALSE(spool.journal_rewrite(ids[2], QStringLiteral("POCSAG"), "{}"));
    ASSERT_TRUE(spool.flush(60000));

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
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[0].request && entries[1].request);
    EXPECT_EQ(entries[0].request->Fnachricht, "vor dem Absturz");
    EXPECT_EQ(entries[1].request->Fnachricht, "aus dem Journal");
    EXPECT_NE(entries[1].request->journal_id, 0);
    // The accepted row is open (written without a sync of its own); the read's row is done, as its
    // request is in the file: sent from the spool, never run again as well.
    const auto journal = spool.journal_entries();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].telegram, "angenommen");
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(spool.journal_count(), 1);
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
// new spool is made in its place; SQLite's reason comes with it.
TEST(AlarmApiSpool, FileThatIsNoSpoolIsMovedAsideAndReplaced) {
    enum class Kind { RandomBytes, Directory, OtherDatabase, DamagedPages };
    for (const Kind kind : {Kind::RandomBytes, Kind::Directory, Kind::OtherDatabase, Kind::DamagedPages}) {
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
        } else if (kind == Kind::DamagedPages) {
            // A spool whose table pages were overwritten behind the header.
            {
                TBVHTTP_Spool spool;
                QString error;
                ASSERT_TRUE(spool.open(path, error)) << error.toStdString();
                for (int i = 0; i < 20; ++i) {
                    TBVHTTP_QueueObject r = fullRequest();
                    ASSERT_TRUE(spool.add(r, 1000 + i, error));
                }
                ASSERT_TRUE(spool.flush(60000));
            }
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GE(f.size(), 3 * 4096);
            f.seek(4096);
            for (int i = 0; i < 2 * 4096; ++i)
                f.putChar(char((i * 31 + 5) % 241));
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
        QString reason;
        ASSERT_TRUE(spool.open(path, error, &moved_to, &reason)) << error.toStdString();
        ASSERT_FALSE(moved_to.isEmpty());
        EXPECT_FALSE(reason.isEmpty());
        if (kind == Kind::RandomBytes) {
            EXPECT_EQ(reason, "file is not a database");
        }
        if (kind == Kind::OtherDatabase) {
            EXPECT_TRUE(reason.contains("no such column")) << reason.toStdString();
        }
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
        ASSERT_TRUE(spool.flush(60000));
        EXPECT_EQ(spool.count(), 1);
    }
}

// Another connection holds the spool (an administrator's sqlite3 in a transaction, a backup): the
// spool's writer waits (and, in exclusive locking mode, even the open), with a line naming SQLite's
// reason, and goes on once the other lets go. Nothing is moved aside, nothing is lost. Held two
// ways: a write transaction beside the spool's log (reading goes on, writing waits) and a
// connection in exclusive locking mode (even the open waits).
TEST(AlarmApiSpool, BusySpoolIsWaitedForNotMovedAside) {
    for (const char* hold :
         {"BEGIN EXCLUSIVE; DELETE FROM journal WHERE ID < 0;",
          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM journal WHERE ID < 0;"}) {
        SCOPED_TRACE(hold);
        QTemporaryDir dir;
        const QString path = dir.filePath("bvhttp_spool.db");
        {
            TBVHTTP_Spool spool;
            QString error;
            ASSERT_TRUE(spool.open(path, error)) << error.toStdString();
            TBVHTTP_QueueObject waiting;
            waiting.Fnachricht = "wartet im Spool";
            ASSERT_TRUE(spool.add(waiting, 1000, error));
            ASSERT_TRUE(spool.flush(60000));
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);

        std::mutex lines_mutex;
        std::condition_variable line_came;
        QStringList lines;
        TBVHTTP_Spool spool;
        spool.set_log([&](const QString& line) {
            std::lock_guard lock(lines_mutex);
            lines << line;
            line_came.notify_all();
        });
        bool opened = false;
        bool written = false;
        QString moved_to;
        std::thread user([&] {
            QString error;
            opened = spool.open(path, error, &moved_to);
            TBVHTTP_QueueObject next;
            next.Fnachricht = "neu";
            written = opened && spool.add(next, 2000, error) && spool.flush(120000);
        });
        {
            std::unique_lock lock(lines_mutex);
            EXPECT_TRUE(line_came.wait_for(lock, std::chrono::seconds(120), [&] {
                return !lines.filter("belegt [database is locked]").isEmpty();
            })) << lines.join('\n').toStdString();
        }
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        user.join();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(written);
        EXPECT_TRUE(moved_to.isEmpty());
        EXPECT_TRUE(QDir(dir.path()).entryList({"*defekt*"}).isEmpty());
        const auto entries = spool.entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].request->Fnachricht, "wartet im Spool");
        EXPECT_EQ(entries[1].request->Fnachricht, "neu");
    }
}

// Waits (with a generous deadline) until the condition holds.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 6000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Lines of a spool, from any thread.
struct TLines {
    std::mutex mutex;
    QStringList lines;
    std::function<void(const QString&)> sink() {
        return [this](const QString& line) {
            std::lock_guard lock(mutex);
            lines << line;
        };
    }
    int count(const QString& part) {
        std::lock_guard lock(mutex);
        return int(lines.filter(part).size());
    }
    std::string text() {
        std::lock_guard lock(mutex);
        return lines.join('\n').toStdString();
    }
};

// A telegram's requests wait for it to be done and reach the file together; a row whose requests
// are in the file is done at the next open (not run again, and deleted), while a row without any
// stays open. The same for a row of the last run that this run runs again.
TEST(AlarmApiSpool, RequestsOfATelegramGoTogetherAndTheirRowIsNeverRunAgain) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    qint64 row = 0;
    qint64 bare = 0;
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
        const std::vector<qint64> read =
            spool.journal_add_read({{"POCSAG gelesen", "eins"}, {"POCSAG gelesen", "zwei"}}, 10);
        ASSERT_EQ(read.size(), 2u);
        row = read[0];
        bare = read[1];
        TBVHTTP_QueueObject first;
        first.Fgruppenkuerzel = "G1";
        first.journal_id = row;
        ASSERT_TRUE(spool.add(first, 20, error));
        // Something noted after it is written; the request still waits for its telegram.
        ASSERT_NE(spool.journal_add("POCSAG", "danach", 30), 0);
        ASSERT_TRUE(eventually([&] { return spool.journal_count() == 3; }));
        EXPECT_EQ(spool.count(), 0);
        TBVHTTP_QueueObject second;
        second.Fgruppenkuerzel = "G2";
        second.journal_id = row;
        ASSERT_TRUE(spool.add(second, 40, error));
        // The flush writes both without the row's done: a stop or a kill between the two.
        ASSERT_TRUE(spool.flush(60000));
        EXPECT_EQ(spool.count(), 2);
    }
    TBVHTTP_Spool spool;
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    auto journal = spool.journal_entries();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].id, bare);
    EXPECT_EQ(journal[1].telegram, "danach");
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(spool.journal_count(), 2);
    const auto entries = spool.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].request->journal_id, row);
    EXPECT_EQ(entries[1].request->journal_id, row);

    // The open row of the last run, run again: its request waits for its done, then both go.
    TBVHTTP_QueueObject again;
    again.journal_id = bare;
    ASSERT_TRUE(spool.add(again, 50, error));
    spool.journal_remove(journal[1].id);
    ASSERT_TRUE(eventually([&] { return spool.journal_count() == 1; }));
    EXPECT_EQ(spool.count(), 2);
    spool.journal_done(bare);
    ASSERT_TRUE(eventually([&] { return spool.count() == 3 && spool.journal_count() == 0; }));
}

// Alarms one by one: a read's rows and the requests that follow from them share the writer's sync,
// where each had one of its own (two per alarm); the rows done leave without a sync of their own.
TEST(AlarmApiSpool, ReadAndItsRequestsShareOneSync) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    TBVHTTP_Spool spool;
    std::atomic<int> synced{0};
    spool.set_sync_call([&synced](int fd) {
        ++synced;
        return ::fdatasync(fd);
    });
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    constexpr int kAlarms = 20;
    for (int alarm = 0; alarm < kAlarms; ++alarm) {
        const int before = synced.load();
        const std::vector<qint64> read = spool.journal_add_read({{"POCSAG gelesen", "Alarm"}}, 1000 + alarm);
        ASSERT_EQ(read.size(), 1u);
        ASSERT_TRUE(spool.journal_rewrite(read[0], "POCSAG", "angenommen"));
        std::vector<TBVHTTP_QueueObject> requests(2);
        for (TBVHTTP_QueueObject& r : requests) {
            r.journal_id = read[0];
            ASSERT_TRUE(spool.add(r, 1000 + alarm, error));
        }
        spool.journal_done(read[0]);
        ASSERT_TRUE(eventually([&] { return synced.load() > before && spool.count() == 2 * (alarm + 1); }));
    }
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(spool.journal_count(), 0);
    EXPECT_LT(synced.load(), 2 * kAlarms);
}

// Another program holds the spool for writing (a backup, an administrator's sqlite3 in BEGIN
// IMMEDIATE): the open reads it and returns at once, and so does every call after it; what they
// note waits in memory, with one line when the wait begins and one when it ends, and is written in
// full once the file is free.
TEST(AlarmApiSpool, HeldSpoolKeepsEveryCallerGoing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bvhttp_spool.db");
    qint64 last_row = 0;
    {
        TBVHTTP_Spool spool;
        QString error;
        ASSERT_TRUE(spool.open(path, error)) << error.toStdString();
        TBVHTTP_QueueObject waiting;
        waiting.Fnachricht = "vom letzten Lauf";
        ASSERT_TRUE(spool.add(waiting, 1000, error));
        last_row = spool.journal_add("POCSAG", "vom letzten Lauf", 1000);
        ASSERT_TRUE(spool.flush(60000));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM journal WHERE ID < 0;", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(other);

    TLines lines;
    TBVHTTP_Spool spool;
    spool.set_log(lines.sink());
    QString error;
    ASSERT_TRUE(spool.open(path, error)) << error.toStdString();
    EXPECT_EQ(lines.count("belegt"), 0) << lines.text();
    // The start reads what the last run left and goes on.
    const auto entries = spool.entries();
    ASSERT_EQ(entries.size(), 1u);
    const auto journal = spool.journal_entries();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].id, last_row);
    spool.journal_remove(last_row);
    spool.remove(entries[0].id);
    // A read, its accept, its requests, its done; an accepted telegram.
    const std::vector<qint64> read = spool.journal_add_read({{"POCSAG gelesen", "neu"}}, 2000);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_GT(read[0], last_row);
    EXPECT_TRUE(spool.journal_rewrite(read[0], "POCSAG", "neu angenommen"));
    TBVHTTP_QueueObject request;
    request.Fnachricht = "neu";
    request.journal_id = read[0];
    ASSERT_TRUE(spool.add(request, 2000, error));
    spool.journal_done(read[0]);
    const qint64 accepted = spool.journal_add("ZVEI", "angenommen", 2100);
    EXPECT_GT(accepted, read[0]);
    ASSERT_TRUE(eventually([&] { return lines.count("belegt [database is locked]") == 1; })) << lines.text();
    EXPECT_EQ(lines.count("ein Absturz bis dahin verliert sie"), 1) << lines.text();
    EXPECT_FALSE(spool.flush(300));
    EXPECT_GE(spool.pending(), 5);
    EXPECT_EQ(spool.count(), 1); // nothing written yet
    EXPECT_EQ(spool.journal_count(), 1);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(lines.count("belegt ["), 1) << lines.text();
    EXPECT_EQ(lines.count("wieder frei nach"), 1) << lines.text();
    const auto written = spool.entries();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].request->Fnachricht, "neu");
    const auto rows = spool.journal_entries();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, accepted);
    EXPECT_EQ(rows[0].telegram, "angenommen");
}

// A failed sync keeps the journal rows whose requests it did not make safe, with a line that says
// so; the next sync that succeeds lets them go.
TEST(AlarmApiSpool, FailedSyncKeepsTheRowsItDidNotMakeSafe) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bvhttp_spool.db");
    std::atomic<bool> failing{true};
    TLines lines;
    TBVHTTP_Spool spool;
    spool.set_log(lines.sink());
    spool.set_sync_call([&failing](int fd) {
        if (failing) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    });
    QString error;
    ASSERT_TRUE(spool.open(file, error)) << error.toStdString();
    const std::vector<qint64> read =
        spool.journal_add_read({{"POCSAG gelesen", "eins"}, {"POCSAG gelesen", "zwei"}}, 10);
    ASSERT_EQ(read.size(), 2u);
    for (const qint64 row : read) {
        TBVHTTP_QueueObject request;
        request.journal_id = row;
        ASSERT_TRUE(spool.add(request, 20, error));
        spool.journal_done(row);
    }
    ASSERT_TRUE(eventually([&] { return lines.count("nicht auf die Platte geschrieben") >= 1; }))
        << lines.text();
    EXPECT_FALSE(spool.flush(1500));
    EXPECT_EQ(lines.count("nicht auf die Platte geschrieben"), 1) << lines.text();
    EXPECT_EQ(spool.count(), 2);
    EXPECT_EQ(spool.journal_count(), 2);
    EXPECT_GE(spool.pending(), 1);

    failing = false;
    ASSERT_TRUE(spool.flush(60000));
    EXPECT_EQ(spool.journal_count(), 0);
    EXPECT_EQ(spool.count(), 2);
    EXPECT_EQ(lines.count("wieder auf die Platte geschrieben"), 1) << lines.text();
}

} // namespace
