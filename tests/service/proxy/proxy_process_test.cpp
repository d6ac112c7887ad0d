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
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Opens n connections to a loopback port at once, from 200 loopback addresses in turn (127.0.0.2 …
// 127.0.0.201, so that the limits per address refuse none of the first ones), and waits until each
// has connected or failed. The connections stay open until the object goes.
class Flood {
public:
    Flood(quint16 port, int n, int timeout_ms) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::vector<pollfd> pending;
        for (int i = 0; i < n; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                break;
            fds_.push_back(fd);
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + quint32(i % 200));
            if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
                continue;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                ++connected_;
            else if (errno == EINPROGRESS)
                pending.push_back({fd, POLLOUT, 0});
        }
        QDeadlineTimer deadline(test_deadline(timeout_ms));
        while (!pending.empty() && !deadline.hasExpired()) {
            if (::poll(pending.data(), pending.size(), 100) <= 0)
                continue;
            std::erase_if(pending, [this](const pollfd& p) {
                if (p.revents == 0)
                    return false;
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error == 0)
                    ++connected_;
                return true;
            });
        }
    }
    ~Flood() {
        for (const int fd : fds_)
            ::close(fd);
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;
    int connected() const { return connected_; }

private:
    std::vector<int> fds_;
    int connected_ = 0;
};

// The refusals a server logged: the sum of the counts of its lines, and how many lines.
std::pair<int, int> refusals(const QStringList& lines, const QString& server, int cap) {
    const QRegularExpression re(
        QStringLiteral(" !! %1: Verbindungen abgewiesen: (\\d+) \\(höchstens %2 zugleich\\)$")
            .arg(QRegularExpression::escape(server))
            .arg(cap));
    int total = 0;
    int count = 0;
    for (const QString& line : lines)
        if (const auto m = re.match(line); m.hasMatch()) {
            total += m.captured(1).toInt();
            ++count;
        }
    return {total, count};
}

int open_files(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

// 1,000 connections to the proxy and to a CULT server, both on every address, against a service
// with the usual 1,024 open files: each server keeps to its cap, the refusals are counted in a few
// lines, the service keeps its descriptors, and an alarm from the decoder stand-in still arrives
// and reaches a proxy client that got in.
TEST(ProxyProcess, FloodOfConnectionsLeavesTheServiceItsFilesAndAlarmsOnTime) {
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    const quint16 proxy_port = free_port();
    const quint16 cult_port = free_port();
    ASSERT_NE(proxy_port, 0);
    ASSERT_NE(cult_port, 0);
    ASSERT_NE(proxy_port, cult_port);

    // The service runs with 1,024 files as a default system gives it; the flood needs more here.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit service_limit = saved;
    service_limit.rlim_cur = std::min<rlim_t>(1024, saved.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &service_limit), 0);
    ServiceProcess svc;
    svc.setEnv(QStringLiteral("TZ"), QLatin1String(kZone));
    const bool started = svc.start(QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                                  "[message_proxy_monitord]\naktiv=1\nport=%2\n"
                                                  "[cult]\naktiv=1\nip=\nport=%3\n"
                                                  "[wus_check]\naktiv=0\n")
                                       .arg(monitord.port())
                                       .arg(proxy_port)
                                       .arg(cult_port));
    rlimit raised = saved;
    raised.rlim_cur = std::min<rlim_t>(8192, saved.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("createConnection on IP:[:%1]").arg(cult_port)));

    // A proxy client that gets in first.
    std::unique_ptr<TRawClient> client;
    QDeadlineTimer deadline(test_deadline(15000));
    while (!deadline.hasExpired()) {
        client = std::make_unique<TRawClient>(proxy_port);
        if (client->connected())
            break;
        QTest::qWait(100);
    }
    ASSERT_TRUE(client && client->connected());
    ASSERT_EQ(client->line(), QStringLiteral("BV-WinS Proxy"));
    const int files_before = open_files(svc.pid());

    Flood proxy_flood(proxy_port, 1000, 60000);
    Flood cult_flood(cult_port, 1000, 60000);
    EXPECT_EQ(proxy_flood.connected(), 1000);
    EXPECT_EQ(cult_flood.connected(), 1000);
    // Connections that the system's queue could not hold never reach the service; every one that
    // does beyond the cap is refused at once.
    QDeadlineTimer counted(test_deadline(30000));
    while (!counted.hasExpired() &&
           (refusals(svc.logLines(), QStringLiteral("Proxy-Server"), 16).first == 0 ||
            refusals(svc.logLines(), QStringLiteral("CULTThread"), 8).first == 0))
        QTest::qWait(200);
    const QStringList lines = svc.logLines();
    const auto [proxy_refused, proxy_lines] = refusals(lines, QStringLiteral("Proxy-Server"), 16);
    const auto [cult_refused, cult_lines] = refusals(lines, QStringLiteral("CULTThread"), 8);
    EXPECT_GT(proxy_refused, 0) << lines.filter("abgewiesen").join('\n').toStdString();
    EXPECT_GT(cult_refused, 0) << lines.filter("abgewiesen").join('\n').toStdString();
    EXPECT_LE(proxy_lines, 30);
    EXPECT_LE(cult_lines, 30);
    EXPECT_EQ(lines.filter(QStringLiteral("PROXY: TelnetServerConnect [")).size(), 16);
    EXPECT_EQ(lines.filter(QStringLiteral("CULT: OnConnect IP:")).size(), 8);
    // The refused connections hold no descriptor in the service.
    EXPECT_LE(open_files(svc.pid()), files_before + 15 + 8 + 16);

    // An alarm still comes through at once, to the intake and to the proxy client.
    ASSERT_TRUE(monitord.command(QStringLiteral("SEND 300:%1:0:25123:1:\\r\\n").arg(wall_seconds())));
    EXPECT_TRUE(svc.waitForLog("OK Alarm:[25123]"));
    const QStringList zvei = client->data_line(15000).split(u':');
    ASSERT_EQ(zvei.size(), 6) << zvei.join(u':').toStdString();
    EXPECT_EQ(zvei.at(3), QStringLiteral("25123"));

    EXPECT_EQ(svc.stop(), 0);
    EXPECT_TRUE(svc.logLines().filter(QStringLiteral("TelnetServerListenException")).isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
