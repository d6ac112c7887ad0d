/*
 * Exercises the service's logging. TLoggingThread takes lines from any thread into a bounded queue
 * and writes each behind an "hh:nn:ss:zzz " stamp to a dated file named after its directory and
 * file name, which must be set before start; stop writes what is still queued, and later lines are
 * dropped. delete_old_files removes aged log files. TBVWinService routes each source under its
 * prefix and logs its start, a global error and its numbered stop steps. TServiceLogRoutes maps
 * route slot names to prefixes.
 */
#include "service/host/bvwinservice.h"
#include "service/host/logging/delete_old_files.h"
#include "service/host/logging/logging_thread.h"
#include "service/host/service_application.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

QStringList read_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // A final newline leaves an empty last element, which is removed here.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString text_of(const QString& line) {
    // The stamp is 12 characters plus the blank behind it.
    return line.mid(13);
} // after "hh:nn:ss:zzz "

} // namespace

TEST(LoggingThread, LinesOfSeveralThreadsArriveInOrderPerThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLoggingThread logger;
    logger.set_filedir(dir.path()); // trailing separator added
    logger.set_filename("BVWinS");
    logger.start();
    // 4 × 60 = 240 lines are expected in the file.
    constexpr int threads = 4, per_thread = 60;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&logger, t] {
            for (int i = 0; i < per_thread; ++i)
                logger.insert(QStringLiteral("t%1 n%2").arg(t).arg(i));
        });
    for (auto& w : writers)
        w.join();
    logger.stop();

    const QString file = dir.filePath("BVWinS-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    const QStringList lines = read_lines(file);
    ASSERT_EQ(lines.size(), threads * per_thread);
    const QRegularExpression format(R"(^\d\d:\d\d:\d\d:\d\d\d t(\d) n(\d+)$)");
    // Lines of different threads may interleave; only each thread's own count must rise from 0 by
    // one.
    int next[threads] = {};
    for (const QString& line : lines) {
        const auto m = format.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]++) << line.toStdString();
    }
}

TEST(LoggingThread, FullQueueBlocksTheWriterUntilLinesAreTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLoggingThread logger; // not started yet: nothing takes lines
    logger.set_filedir(dir.path() + "/");
    logger.set_filename("BVWinS");
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int i = 0; i < 12; ++i) {
            logger.insert(QStringLiteral("line %1").arg(i));
            ++written;
        }
    });
    // The queue holds 10 lines, so with nothing taking them the writer blocks on its eleventh.
    QTRY_COMPARE_WITH_TIMEOUT(written.load(), 10, 10000);
    QTest::qWait(200);
    EXPECT_EQ(written.load(), 10) << "the eleventh line must wait for room";
    // Once started, the logger takes the queued lines and the writer's last two follow in order.
    logger.start();
    writer.join();
    logger.stop();
    const QStringList lines = read_lines(logger.log_file_name(QDate::currentDate()));
    ASSERT_EQ(lines.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(text_of(lines[i]), QStringLiteral("line %1").arg(i));
}

TEST(LoggingThread, AfterStopLinesAreDroppedAndMissingParentWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLoggingThread logger;
    // The parent directory does not exist, so nothing is written and no directory is made.
    logger.set_filedir(dir.filePath("missing/log"));
    logger.set_filename("BVWinS");
    logger.start();
    logger.insert("lost");
    logger.stop();
    // A line after the stop is dropped, and a second stop does no harm.
    logger.insert("after the stop");
    logger.stop();
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());

    TLoggingThread second;
    second.set_filedir(dir.path());
    // With an empty name the file is just the date plus .log.
    second.set_filename(QString());
    second.start();
    // A line queued before the stop is still written; the one after it is not.
    second.insert("queued at the stop");
    second.stop();
    second.insert("after the stop");
    const QStringList lines = read_lines(dir.filePath(QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(text_of(lines[0]), "queued at the stop");
}

TEST(DeleteOldFiles, OldNonEmptyLogFilesGoEmptyAndRecentOnesStay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now = QDateTime::currentDateTime();
    struct File {
        const char* name;
        QByteArray content;
        double age_days;
        bool deleted;
    };
    // The limit is 30 days: 30.01 goes and 29.9 stays. An empty file stays however old it is, and
    // .txt does not match the pattern.
    const File files[] = {
        {"BVWinS-old.log", "x\n", 31, true},
        {"admin-old.log", "x\n", 30.01, true}, // every program's log file
        {"BVWinS-empty.log", "", 40, false},
        {"BVWinS-recent.log", "x\n", 29.9, false},
        {"old.txt", "x\n", 40, false},
    };
    for (const File& f : files) {
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.content);
        file.close();
        // The file is opened again because setFileTime needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // 30.01 × 86400 = 2,592,864 s, just over 30 days.
        ASSERT_TRUE(file.setFileTime(now.addSecs(static_cast<qint64>(-f.age_days * 86400)),
                                     QFileDevice::FileModificationTime));
    }
    // A directory whose name matches *.log must survive.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.log"));
    QStringList errors;
    // Two files are removed, and any error would arrive through the callback.
    const int count = delete_old_files(dir.path(), "*.log", 30, now, [&](const QString& e) { errors << e; });
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(errors.isEmpty());
    for (const File& f : files)
        EXPECT_EQ(!QFile::exists(dir.filePath(f.name)), f.deleted) << f.name;
    EXPECT_TRUE(QDir(dir.filePath("sub.log")).exists());
}

TEST(ServiceObject, RoutesGlobalHandlerAndStop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile konfig(dir.filePath("konfig.ini"));
    ASSERT_TRUE(konfig.open(QIODevice::WriteOnly));
    // CRLF ini with debug level 99 and the log directory under logs.
    konfig.write("[debug]\r\nlevel=99\r\n[logging]\r\ndir=" + dir.filePath("logs").toUtf8() + "\r\n");
    konfig.close();

    TBVWinService service(dir.path() + "/");
    // The cast holds because main creates a TServiceApplication.
    service.ServiceCreate(*static_cast<TServiceApplication*>(QCoreApplication::instance()));
    service.ServiceStart();
    service.workData_CULT_logging("cult line");
    service.workData_POC32_logging("poc line");
    service.writelog_TETRA("tetra line");
    // An exception thrown from an event is expected in the log as "!!! Global Error [boom]" and
    // must not end the process.
    QTimer::singleShot(0, [] { throw std::runtime_error("boom"); });
    QTest::qWait(50);
    service.ServiceStop();
    // After ServiceStop this line must not reach the file.
    service.writelog("after the stop");

    const QStringList lines =
        read_lines(dir.filePath("logs/BVWinS-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
    QStringList texts;
    for (const QString& l : lines)
        texts << text_of(l);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().startsWith("starte Version [")) << texts.first().toStdString();
    EXPECT_TRUE(texts.contains("Debug-Level [99]"));
    EXPECT_TRUE(texts.contains("CULT: cult line"));
    EXPECT_TRUE(texts.contains("POCS32: poc line"));
    EXPECT_TRUE(texts.contains("TETRA: tetra line"));
    EXPECT_TRUE(texts.contains("!!! Global Error [boom]"));
    EXPECT_EQ(texts.last(), "alles beendet");
    EXPECT_FALSE(texts.contains("after the stop"));
    QStringList checkpoints;
    for (const QString& t : texts)
        if (t.startsWith("beende Dienst debug ["))
            checkpoints << t;
    // Exactly twenty stop checkpoints, numbered 1 to 20 in order, after "beende Dienst
    // [Brevant-WinS]".
    ASSERT_EQ(checkpoints.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(checkpoints[i], QStringLiteral("beende Dienst debug [%1]").arg(i + 1));
    EXPECT_LT(texts.indexOf("beende Dienst [Brevant-WinS]"), texts.indexOf("beende Dienst debug [1]"));
}

TEST(LogRoutes, FixedPrefixes) {
    EXPECT_EQ(TServiceLogRoutes::route_prefix("workData_POC32_logging"), "POCS32: ");
    EXPECT_EQ(TServiceLogRoutes::route_prefix("workData_SQLiteLogger_logging"), "SQL-Logger: ");
    EXPECT_EQ(TServiceLogRoutes::route_prefix("workData_MELDERIP_logging"), "MELDERIP1: ");
    EXPECT_EQ(TServiceLogRoutes::route_prefix("workData_SOUND_logging"), "sound: ");
    EXPECT_EQ(TServiceLogRoutes::route_prefix("workData_MULTICASTRECIVER_logging"), "MULTICAST: ");
    // every route slot of the class has a prefix
    const QMetaObject& mo = TServiceLogRoutes::staticMetaObject;
    int slots_found = 0;
    // methodOffset skips the methods inherited from QObject, so only the class's own slots are
    // checked; slots_found > 0 keeps an empty loop from passing.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() != QMetaMethod::Slot)
            continue;
        ++slots_found;
        EXPECT_FALSE(TServiceLogRoutes::route_prefix(m.name().constData()).isEmpty()) << m.name().constData();
    }
    EXPECT_GT(slots_found, 0);
}

int main(int argc, char** argv) {
    // TServiceApplication is needed for the cast in ServiceObject and for logging the thrown
    // exception.
    TServiceApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
