// The reception log: the intakes' producers, the bounded queue between them and the logger
// thread, and the logger writing a real logging.sqlite file, read back with the sqlite3 program.

#include "service/host/reception_log/sqlite_logger_thread.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/zvei/zvei_intake.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait_until.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Output of the sqlite3 program for one statement on `file` (rows as lines, fields by '|').
QString sqlite3(const QString& file, const QString& statement) {
    // Runs the sqlite3 program with a 10 s busy timeout set by -cmd, so it waits for a lock held
    // by the logger thread instead of failing at once; on a failed run the expectations report it
    // and the output is still returned, so the caller's comparison fails too.
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), file, statement});
    EXPECT_TRUE(p.waitForFinished(test_deadline(30000)));
    // A nonzero exit code prints the program's error output, so a bad SQL statement shows in the
    // test output.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // trimmed() drops the final newline, so a one-row result such as COUNT(*) compares equal to a
    // plain number like "11".
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A logger on a temporary folder, its lines collected.
struct LoggerRun {
    // The logger gets the queue from attach() and starts at once, so it is already creating tables
    // when the test goes on; now is handed to the logger as its clock, as the clean-up test does.
    explicit LoggerRun(TReceptionLog& reception, const QString& dir, std::function<QDateTime()> now = {})
        : logger(std::make_unique<TSQLiteLoggerThread>(reception.attach(), std::move(now))),
          reception_(reception) {
        // Every caller passes a folder ending in '/', matching how the tests form the database
        // path as folder plus logging.sqlite.
        logger->FFileDir = dir;
        logger->Fdebuglevel = 1;
        logger->Fsleep_msec = 20;
        // Lines come from the logger thread, so the list is guarded by mutex and read only through
        // log().
        logger->LoggingData = [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        };
        logger->start();
    }
    // Tests that already called end() get it called a second time here; the logger object is
    // destroyed only after its thread has been stopped.
    ~LoggerRun() {
        end();
        logger.reset(); // its last lines still reach the list
    }
    // Detach comes before stop: after detaching, producers get false and nothing more is queued,
    // while the tests read the file right after this call and expect every earlier record in it.
    void end() {
        reception_.detach();
        logger->stop();
    }
    // Returns a copy taken under the mutex, so callers can filter it while the logger keeps
    // appending.
    QStringList log() const {
        QMutexLocker lock(&mutex);
        return lines;
    }
    // True once any collected line contains part as a substring (QStringList::filter), false if
    // wait_until gives up.
    bool wait_line(const QString& part) {
        return wait_until([&] { return !log().filter(part).isEmpty(); });
    }

    std::unique_ptr<TSQLiteLoggerThread> logger;
    mutable QMutex mutex;
    QStringList lines;

private:
    // Kept so that end() detaches the same reception log that the constructor attached.
    TReceptionLog& reception_;
};

// Two logger runs on one folder: the first must create the three tables in the order zvei, pocsag,
// sds, and the second must find them and create none.
TEST(ReceptionLog, FreshFolderGetsTheThreeTablesOnceAndTheSecondStartCreatesNothing) {
    QTemporaryDir dir;
    // The trailing '/' is needed because the file path is built by appending the file name.
    const QString folder = dir.path() + QLatin1Char('/');
    TReceptionLog reception;
    {
        LoggerRun run(reception, folder);
        // sds is the last table logged, so once its line appears all three exist.
        ASSERT_TRUE(run.wait_line(QStringLiteral("erzeuge Tabelle [sds]")));
        // Ending first keeps new lines from arriving while the log is compared.
        run.end();
        EXPECT_EQ(
            run.log().filter(QStringLiteral("erzeuge Tabelle")),
            QStringList({QStringLiteral("erzeuge Tabelle [zvei]"), QStringLiteral("erzeuge Tabelle [pocsag]"),
                         QStringLiteral("erzeuge Tabelle [sds]")}));
    }
    const QString file = folder + QStringLiteral("logging.sqlite");
    // The CREATE statements that SQLite stores fix the column names and sizes; ORDER BY rowid
    // lists them in the order they were made.
    EXPECT_EQ(
        sqlite3(file, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name IN "
                                     "('zvei','pocsag','sds') ORDER BY rowid;")),
        QStringLiteral(
            "CREATE TABLE zvei ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), ZVEI CHAR (5) )\n"
            "CREATE TABLE pocsag ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), RIC CHAR (7), "
            "SUB CHAR (1), MESSAGE TEXT )\n"
            "CREATE TABLE sds ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), SERVICE VARCHAR (3), "
            "CALLING_IDENTITY_TYPE CHAR (1), CALLING_IDENTITY VARCHAR (24), CALLED_IDENTITY_TYPE CHAR (1), "
            "CALLED_IDENTITY VARCHAR (24), MESSAGE TEXT )"));

    // Same reception log, attached again after the first run detached it.
    LoggerRun second(reception, folder);
    // The second run ends once its connection line appears; its log must then hold no table
    // creation and no line with "!!!", the mark the logger puts on errors throughout these tests.
    ASSERT_TRUE(second.wait_line(QStringLiteral("make_FDConn connected")));
    second.end();
    EXPECT_TRUE(second.log().filter(QStringLiteral("erzeuge Tabelle")).isEmpty())
        << second.log().join(u'\n').toStdString();
    EXPECT_TRUE(second.log().filter(QStringLiteral("!!!")).isEmpty())
        << second.log().join(u'\n').toStdString();
}

// A folder that cannot exist makes the connection fail; the test then checks that producers still
// return and that records still reach the logger, which reports each failed insert.
TEST(ReceptionLog, UnwritableFolderIsReportedAndRecordsAreStillDrained) {
    TReceptionLog reception;
    LoggerRun run(reception, QStringLiteral("/nonexistent-folder/for/the/reception/log/"));
    ASSERT_TRUE(run.wait_line(QStringLiteral("!!! Error make_FDConn ")));
    // Every one of the 15 calls must also return true, so the logger keeps taking records from the
    // queue although it cannot write them.
    for (int i = 0; i < 15; ++i) // more than the queue holds: producers are not blocked for good
        EXPECT_TRUE(reception.insert_zvei(QStringLiteral("12345"), QDateTime::currentDateTime()));
    // The insert error names the table in brackets; seeing it shows that the taken records reach
    // the write step.
    ASSERT_TRUE(run.wait_line(QStringLiteral("!!! Error insert_table_zvei [")));
}

// The intakes hand over the telegram as received: doubles too, the POCSAG text before its
// clean-up, the reception time in DATUM to the millisecond.
TEST(ReceptionLog, IntakesRecordRawTelegramsWithTheirReceptionTime) {
    // The fake context supplies the reception log, the program folder and a settable clock that
    // both intakes share.
    FakePipelineContext ctx;
    TZveiIntake zvei(ctx);
    TPocsagKoordinatenList koordinaten;
    TPocsagIntake pocsag(ctx, koordinaten);
    // The logger gets no clock here; the times stored in DATUM come from ctx's clock through the
    // intakes.
    LoggerRun run(ctx.reception_log(), ctx.program_dir());

    // Half a second before midnight, so the third record falls on the next day: .500 + 250 ms =
    // .750, then + 350 ms = 00:00:00.100 on 2026-03-02.
    ctx.set_now(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 500)));
    // An identical telegram follows 250 ms later; the expected rows below hold both.
    zvei.alarm_zvei_add({QStringLiteral("25123"), QStringLiteral("1"), QStringLiteral("0"), asUnknown});
    ctx.advance_ms(250);
    zvei.alarm_zvei_add({QStringLiteral("25123"), QStringLiteral("1"), QStringLiteral("0"), asUnknown});
    ctx.advance_ms(350);
    // The text holds "<NUL>", a '|' and a non-ASCII letter, which MESSAGE must keep unchanged.
    pocsag.alarm_pocsag_add({QStringLiteral("12345"), QStringLiteral("a"), QStringLiteral("B3 <NUL>Brand|ä"),
                             ctx.now(), asUnknown});
    // Ending lets the queued records be written before the file is read.
    run.end();

    const QString file = ctx.program_dir() + QStringLiteral("logging.sqlite");
    // DATUM has the form yyyy-MM-dd HH:mm:ss.zzz, 23 characters, which matches TEXT (23).
    EXPECT_EQ(sqlite3(file, QStringLiteral("SELECT DATUM, ZVEI FROM zvei ORDER BY ID;")),
              QStringLiteral("2026-03-01 23:59:59.500|25123\n2026-03-01 23:59:59.750|25123"));
    // '|' is also the sqlite3 field separator, so the last '|' in this row belongs to the message.
    EXPECT_EQ(sqlite3(file, QStringLiteral("SELECT DATUM, RIC, SUB, MESSAGE FROM pocsag;")),
              QStringLiteral("2026-03-02 00:00:00.100|12345|a|B3 <NUL>Brand|ä"));
}

// SELECT * checks the column order from ID through MESSAGE, and ID 1 shows that this is the
// table's first row.
TEST(ReceptionLog, SdsRecordFillsEveryColumn) {
    QTemporaryDir dir;
    TReceptionLog reception;
    LoggerRun run(reception, dir.path() + QLatin1Char('/'));
    // The 6 ms are stored with leading zeros, as .006.
    ASSERT_TRUE(reception.insert_sds(QStringLiteral("12"), QStringLiteral("I"), QStringLiteral("2620001"),
                                     QStringLiteral("G"), QStringLiteral("90001"), QStringLiteral("Einsatz"),
                                     QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))));
    run.end();
    EXPECT_EQ(sqlite3(dir.path() + QStringLiteral("/logging.sqlite"), QStringLiteral("SELECT * FROM sds;")),
              QStringLiteral("1|2026-01-02 03:04:05.006|12|I|2620001|G|90001|Einsatz"));
}

// No logger: every producer returns at once and nothing waits.
TEST(ReceptionLog, WithoutLoggerRecordsAreDropped) {
    // Never attached, so insert_zvei returns false each time; twenty calls go past the ten-record
    // limit, and none of them may block.
    TReceptionLog reception;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(reception.insert_zvei(QStringLiteral("1"), QDateTime::currentDateTime()));
}

// Ten records wait at most; the eleventh producer waits until the logger takes one, and a
// producer still waiting when the logger ends is let go, its record dropped.
TEST(ReceptionLog, ProducersWaitAtTenRecords) {
    struct Case {
        const char* what;
        bool logger_starts; // else the reception log is detached while the producer waits
        bool expect_written;
    };
    const Case cases[] = {{"the logger takes records", true, true}, {"the logger ends", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        TReceptionLog reception;
        // The test attaches on its own to hold the queue and fill it before any logger exists; the
        // logger made later gets this same queue.
        auto queue = reception.attach();
        const QDateTime at = QDateTime::currentDateTime();
        // Ten inserts fill the queue; each returns true although nothing takes records yet.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(
                reception.insert_pocsag(QString::number(i), QStringLiteral("a"), QStringLiteral("t"), at));
        EXPECT_EQ(queue->count(), 10);

        std::atomic<int> result{-1};
        // The eleventh insert runs on its own thread because it is expected to block; result stays
        // -1 until the call returns, then becomes 1 for true or 0 for false.
        std::thread eleventh([&] {
            result.store(
                reception.insert_pocsag(QStringLiteral("10"), QStringLiteral("a"), QStringLiteral("t"), at)
                    ? 1
                    : 0);
        });
        // The eleventh is waiting: the queue is full and it has not returned.
        EXPECT_EQ(queue->count(), 10);
        // -1 only shows that the call has not returned yet.
        EXPECT_EQ(result.load(), -1);

        std::unique_ptr<TSQLiteLoggerThread> logger;
        if (c.logger_starts) {
            // A logger on the same queue; once it takes one record a slot is free, so the eleventh
            // insert can return true.
            logger = std::make_unique<TSQLiteLoggerThread>(queue);
            logger->FFileDir = dir.path() + QLatin1Char('/');
            logger->Fsleep_msec = 20;
            logger->start();
        } else {
            // With no logger, detaching has to release the waiting producer, whose insert then
            // returns false.
            reception.detach();
        }
        // The thread is joined only after its result is in.
        EXPECT_TRUE(wait_until([&] { return result.load() != -1; }));
        eleventh.join();
        EXPECT_EQ(result.load(), c.expect_written ? 1 : 0);
        // With a logger the file must hold 11 rows: the ten queued first and the eleventh.
        if (logger) {
            // Detach before stop, in the same order as LoggerRun::end.
            reception.detach();
            logger->stop();
            EXPECT_EQ(sqlite3(dir.path() + QStringLiteral("/logging.sqlite"),
                              QStringLiteral("SELECT COUNT(*) FROM pocsag;")),
                      QStringLiteral("11"));
        }
        // After the end nothing is queued any more.
        EXPECT_FALSE(reception.insert_zvei(QStringLiteral("1"), at));
        // The queue's own put is refused too, not only the reception log's insert.
        EXPECT_FALSE(queue->put(TSQLiteLoggingQueueObject{}));
    }
}

// The daily clean-up: not at the start, first 24 h after it (by the logger's clock), deleting what
// SQLite's julianday('now') finds 60 days old or older.
TEST(ReceptionLog, CleanUpRunsAfter24HoursAndDeletesRecordsOf60DaysAndMore) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString file = folder + QStringLiteral("logging.sqlite");
    TReceptionLog reception;
    // Moves the logger's clock forward without waiting; atomic because the logger thread reads it.
    std::atomic<qint64> offset_s{0};
    const QDateTime start = QDateTime::currentDateTime();
    // start is fixed, so the clock always returns start plus the current offset.
    const auto clock = [&] { return start.addSecs(offset_s.load()); };

    struct Row {
        const char* age; // SQLite modifier of 'now'
        bool kept;
    };
    // The ages lie on both sides of the limit, with -59.99 and -60.001 closest to it; three rows
    // per table are kept and three deleted.
    const Row rows[] = {
        {"-1 days", true},       {"-59 days", true},  {"-59.99 days", true},
        {"-60.001 days", false}, {"-61 days", false}, {"-400 days", false},
    };

    LoggerRun run(reception, folder, clock);
    // Rows are inserted by hand only after the tables exist.
    ASSERT_TRUE(run.wait_line(QStringLiteral("erzeuge Tabelle [sds]")));
    // Each table gets the six rows with only DATUM set, in the format the logger writes; ZVEI
    // stays NULL in these zvei rows.
    for (const char* table : {"zvei", "pocsag", "sds"})
        for (const Row& r : rows)
            sqlite3(file, QStringLiteral("INSERT INTO %1 (DATUM) VALUES "
                                         "(strftime('%Y-%m-%d %H:%M:%f', 'now', '%2'));")
                              .arg(QLatin1String(table), QLatin1String(r.age)));
    // Counts only the rows the logger wrote, the only ones with ZVEI set, which keeps them apart
    // from the six hand-made rows.
    const auto written = [&](int n) {
        return sqlite3(file, QStringLiteral("SELECT COUNT(*) FROM zvei WHERE ZVEI IS NOT NULL;")) ==
               QString::number(n);
    };

    // A record written after the start and one at 23:59 h: no clean-up yet.
    reception.insert_zvei(QStringLiteral("1"), start);
    // The first record is written at the start without any clean-up.
    ASSERT_TRUE(wait_until([&] { return written(1); }));
    // One minute before 24 h: 86400 - 60 = 86340 s after the start.
    offset_s.store(24 * 3600 - 60);
    reception.insert_zvei(QStringLiteral("2"), start);
    ASSERT_TRUE(wait_until([&] { return written(2); }));
    EXPECT_TRUE(run.log().filter(QStringLiteral("delete_old_data")).isEmpty())
        << run.log().join(u'\n').toStdString();

    // Exactly 24 h after the start; no further record is inserted, so the logger has to start the
    // clean-up by itself.
    offset_s.store(24 * 3600);
    // sds is the last table cleaned, so its rows line ends the wait.
    ASSERT_TRUE(run.wait_line(QStringLiteral("delete_old_data [sds] rows:")));
    run.end();
    // kept counts the rows marked as kept: 3 of 6.
    int kept = 0;
    for (const Row& r : rows)
        kept += r.kept ? 1 : 0;
    EXPECT_TRUE(run.log().contains(QStringLiteral("delete_old_data [zvei] days:[60]")))
        << run.log().join(u'\n').toStdString();
    // Each table loses 6 - 3 = 3 rows.
    for (const char* table : {"zvei", "pocsag", "sds"})
        EXPECT_TRUE(run.log().contains(QStringLiteral("delete_old_data [%1] rows:[%2]")
                                           .arg(QLatin1String(table))
                                           .arg(std::size(rows) - kept)))
            << run.log().join(u'\n').toStdString();
    EXPECT_EQ(sqlite3(file, QStringLiteral("SELECT COUNT(*) FROM pocsag;")), QString::number(kept));
    // zvei keeps its 3 hand-made rows plus the 2 the logger wrote, which are dated start and so
    // are new: 5 in all.
    EXPECT_EQ(sqlite3(file, QStringLiteral("SELECT COUNT(*) FROM zvei;")), QString::number(kept + 2));
}

} // namespace
