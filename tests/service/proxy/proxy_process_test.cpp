// The running service with the monitord-format proxy, the reception log and the drop folder:
// telegrams from the decoder stand-in reach two proxy clients as monitord lines with the local
// wall-clock time of a fixed zone, are recorded in logging.sqlite, and a dropped file is logged.

#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/proxy/raw_client.h"
#include "tests/support/free_port.h"
#include "tests/support/qt_print.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

constexpr const char* kZone = "Europe/Berlin";

// The wall clock of the fixed zone, read as Unix seconds without zone conversion.
qint64 wall_seconds() {
    const QDateTime local = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(kZone));
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

QString sqlite3(const QString& file, const QString& statement) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), file, statement});
    EXPECT_TRUE(p.waitForFinished(test_deadline(30000)));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(ProxyProcess, TelegramsReachTwoClientsAreRecordedAndADroppedFileIsLogged) {
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    svc.setEnv(QStringLiteral("TZ"), QLatin1String(kZone));
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    const QString drop = svc.programDir() + QStringLiteral("drop/");
    ASSERT_TRUE(QDir().mkpath(drop));
    ASSERT_TRUE(svc.start(QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[message_proxy_monitord]\naktiv=1\nport=%2\n"
                                         "[logging]\nsqlite=1\n"
                                         "[folderwatch]\naktiv=1\ndir=%3\n"
                                         "[wus_check]\naktiv=0\n")
                              .arg(monitord.port())
                              .arg(port)
                              .arg(drop)));
    ASSERT_TRUE(svc.waitForLog("starte Proxy auf Port:[" + QString::number(port) + "]"))
        << svc.logLines().join('\n').toStdString() << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();

    // Two clients, connected once the proxy listens (1 s after its start).
    std::unique_ptr<TRawClient> a, b;
    QDeadlineTimer deadline(test_deadline(15000));
    while (!deadline.hasExpired()) {
        a = std::make_unique<TRawClient>(port);
        if (a->connected())
            break;
        QTest::qWait(100);
    }
    ASSERT_TRUE(a && a->connected());
    b = std::make_unique<TRawClient>(port);
    ASSERT_TRUE(b->connected());
    EXPECT_EQ(a->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_EQ(b->line(), QStringLiteral("BV-WinS Proxy"));
    ASSERT_TRUE(svc.waitForLogCount("PROXY: TelnetServerConnect [127.0.0.1]", 2))
        << svc.logLines().filter("PROXY").join(u'\n').toStdString();

    const qint64 before = wall_seconds();
    ASSERT_TRUE(monitord.command(QStringLiteral("SEND 300:%1:0:25123:1:\\r\\n").arg(before)));
    ASSERT_TRUE(svc.waitForLog("OK Alarm:[25123]"));
    ASSERT_TRUE(monitord.command(QStringLiteral("SEND 320:%1:0:1234567:a:42726E64\\r\\n").arg(before)));
    ASSERT_TRUE(svc.waitForLog("RIC Alarm ok:[1234567|a]"));

    for (TRawClient* c : {a.get(), b.get()}) {
        const QStringList zvei = c->data_line(15000).split(u':');
        const QStringList pocsag = c->data_line(15000).split(u':');
        const qint64 after = wall_seconds();
        ASSERT_EQ(zvei.size(), 6) << zvei.join(u':').toStdString();
        EXPECT_EQ(zvei.at(0), QStringLiteral("300"));
        EXPECT_GE(zvei.at(1).toLongLong(), before);
        EXPECT_LE(zvei.at(1).toLongLong(), after);
        EXPECT_EQ(zvei.mid(2), QStringList({"0", "25123", "1", ""}));
        ASSERT_EQ(pocsag.size(), 6) << pocsag.join(u':').toStdString();
        EXPECT_EQ(pocsag.at(0), QStringLiteral("320"));
        EXPECT_GE(pocsag.at(1).toLongLong(), before);
        EXPECT_LE(pocsag.at(1).toLongLong(), after);
        EXPECT_EQ(pocsag.mid(2), QStringList({"0", "1234567", "a", "42726E64"}));
    }

    // A file without a dot in its name, handed on and deleted.
    {
        QFile f(drop + QStringLiteral("meldung"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ab");
    }
    EXPECT_TRUE(svc.waitForLog("folderwatch_dataevent: [meldung][YWI=]"));
    EXPECT_TRUE(svc.waitForLog("FOLDERWATCH: Lösche [meldung]"));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("beende ProxyThread").size(), 1);
    EXPECT_EQ(lines.filter("beende FolderWatchThread").size(), 1);
    EXPECT_EQ(lines.filter("beende SQLiteLoggerThread").size(), 1);
    EXPECT_EQ(lines.filter("WindowsUpdateSearch deaktiviert").size(), 1);
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(drop + QStringLiteral("meldung")));

    const QString db = svc.programDir() + QStringLiteral("logging.sqlite");
    EXPECT_EQ(sqlite3(db, QStringLiteral("SELECT ZVEI FROM zvei;")), QStringLiteral("25123"));
    EXPECT_EQ(sqlite3(db, QStringLiteral("SELECT RIC || '|' || SUB || '|' || MESSAGE FROM pocsag;")),
              QStringLiteral("1234567|a|Brnd"));
    const QString datum = sqlite3(db, QStringLiteral("SELECT DATUM FROM zvei;"));
    EXPECT_TRUE(QDateTime::fromString(datum, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).isValid())
        << datum.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
