// The consoles in the running service: start rows, replies on the wire, log lines, the stop.
#include "common/schema/service_migration.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include "tests/service/consoles/socket_helpers.h"
#include <QCoreApplication>
#include <QNetworkInterface>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QUuid>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace console_test;
const QByteArray kAccepted = "{\"accepted\":true}\r\n";

QByteArray command(QTcpSocket& s, const QByteArray& line) {
    s.write(line + "\r\n");
    return read_reply(s);
}

bool closed_by_server(QTcpSocket& s) {
    return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(kWait) ||
           s.state() == QAbstractSocket::UnconnectedState;
}

// Log lines end in "hh:mm:ss:zzz text"; the time of the first line that is exactly `text`.
QTime time_of(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.mid(13) == text)
            return QTime::fromString(l.left(12), QStringLiteral("hh:mm:ss:zzz"));
    return {};
}

QStringList texts(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        out << l.mid(13);
    return out;
}

QString konfig(quint16 telnet_port, quint16 ipc_port, const QString& extra = {}) {
    QString k = QStringLiteral("[httpserver]\naktiv=0\n[telnet]\nshow=1\n");
    k += telnet_port ? QStringLiteral("aktiv=1\nport=%1\n").arg(telnet_port) : QStringLiteral("aktiv=0\n");
    k += QStringLiteral("[ipc]\n");
    k += ipc_port ? QStringLiteral("aktiv=1\nport=%1\n").arg(ipc_port) : QStringLiteral("aktiv=0\n");
    return k + extra;
}

} // namespace

TEST(ConsoleService, IpcLinesAreAcceptedAndHandledOnePerDispatcherTick) {
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(konfig(0, port)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("IPC-Server aktiv, Port:[%1]").arg(port)))
        << svc.stderrText().toStdString();

    auto c = connect_to(port);
    ASSERT_TRUE(c);
    const QString sms = R"({"actions":[{"action":"send_sms","dnr":"0123","text":"Test"}]})";
    c->write(sms.toUtf8() + "\r\nno json\r\n\r\n"); // three lines in one write
    EXPECT_EQ(read_bytes(*c, 3 * kAccepted.size()), kAccepted.repeated(3));
    ASSERT_TRUE(svc.waitForLog("queue IPC []"));

    // Nothing listens on another address of this computer.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket outside;
        outside.connectToHost(a, port);
        EXPECT_FALSE(outside.waitForConnected(kWait)) << a.toString().toStdString();
    }
    c.reset();
    EXPECT_EQ(svc.stop(), 0);

    const QStringList lines = svc.logLines();
    QStringList ipc = texts(lines).filter(QRegularExpression("^queue IPC"));
    EXPECT_EQ(ipc, QStringList({"queue IPC [" + sms + "]", "queue IPC action=send_sms", "queue IPC dnr=0123",
                                "queue IPC text=Test", "queue IPC [no json]", "queue IPC !! KEI JSON ",
                                "queue IPC []", "queue IPC !! KEI JSON "}));
    // one line per tick of the 100 ms dispatcher timer
    const QTime t1 = time_of(lines, "queue IPC [" + sms + "]");
    const QTime t2 = time_of(lines, "queue IPC [no json]");
    const QTime t3 = time_of(lines, "queue IPC []");
    ASSERT_TRUE(t1.isValid() && t2.isValid() && t3.isValid());
    EXPECT_GE(t1.msecsTo(t2), 50);
    EXPECT_GE(t2.msecsTo(t3), 50);
    EXPECT_TRUE(texts(lines).contains("beende ICPServer"));
}

// A hostile client on the IPC port: control characters in its lines, a flood beyond the queue's
// limit, more connections than allowed.
TEST(ConsoleService, IpcPortUnderHostileInput) {
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(konfig(0, port, "[debug]\nlevel=3\n")));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("IPC-Server aktiv, Port:[%1]").arg(port)))
        << svc.stderrText().toStdString();

    // control characters cannot start a log line of their own
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    const QByteArray sms =
        R"({"actions":[{"action":"send_sms","dnr":"0123","text":"Alarm\n00:00:00:000 gefälscht"}]})";
    c->write(sms + "\nx\ry\x1b[31mz\n");
    EXPECT_EQ(read_bytes(*c, 2 * kAccepted.size()), kAccepted.repeated(2));
    EXPECT_TRUE(svc.waitForLog(R"(queue IPC text=Alarm\x0A00:00:00:000 gefälscht)"));
    EXPECT_TRUE(svc.waitForLog(QRegularExpression(R"(ICP execute \d{17} \[x\\x0Dy\\x1B\[31mz\]$)")));
    ASSERT_TRUE(svc.waitForLog("queue IPC !! KEI JSON ")); // the queue is empty again

    // a flood: the queue takes what fits, the rest is refused and counted once
    constexpr int flood = 1500;
    auto f = connect_to(port);
    ASSERT_TRUE(f);
    QByteArray lines;
    for (int i = 0; i < flood; ++i)
        lines += QStringLiteral("{\"n\":%1}\n").arg(i).toUtf8();
    f->write(lines);
    const QList<QByteArray> replies = read_lines(*f, flood);
    ASSERT_EQ(replies.size(), flood);
    QStringList accepted;
    int refused = 0;
    for (int i = 0; i < flood; ++i) {
        if (replies[i] + "\r\n" == kAccepted)
            accepted << QStringLiteral("{\"n\":%1}").arg(i);
        else if (replies[i] + "\r\n" == "{\"accepted\":false}\r\n")
            ++refused;
        else
            ADD_FAILURE() << i << ": " << replies[i].constData();
    }
    EXPECT_GT(refused, 0);
    EXPECT_GE(accepted.size(), 1000);
    f.reset();
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("!! IPC_Queue voll: %1 Zeilen abgewiesen").arg(refused)));
    EXPECT_EQ(svc.countLog("!! IPC_Queue voll"), 1);
    // the queued lines are handled in their order, one per tick
    ASSERT_TRUE(svc.waitForLog("queue IPC [" + accepted[9] + "]"));
    QStringList handled;
    for (const QString& l : texts(svc.logLines()))
        if (l.startsWith("queue IPC [{\"n\":"))
            handled << l.mid(11, l.size() - 12);
    ASSERT_GE(handled.size(), 10);
    EXPECT_EQ(handled, accepted.mid(0, handled.size()));

    // more connections than allowed: refused, and logged
    std::vector<std::unique_ptr<QTcpSocket>> more;
    for (int i = 1; i < 16; ++i) {
        more.push_back(connect_to(port));
        ASSERT_TRUE(more.back());
        more.back()->write("{}\n"); // served: answered, queued or (the queue being full) not
        ASSERT_TRUE(read_lines(*more.back(), 1).value(0).startsWith("{\"accepted\":")) << i;
    }
    if (auto extra = connect_to(port)) {
        EXPECT_TRUE(closed_by_server(*extra));
        EXPECT_TRUE(svc.waitForLog("!! IPC-Server: Verbindungen abgewiesen: 1 (höchstens 16 zugleich)"));
    }

    more.clear();
    c.reset();
    EXPECT_EQ(svc.stop(), 0);
    for (const QString& l : svc.logLines())
        EXPECT_FALSE(l.startsWith("00:00:00:000 gefälscht")) << "a forged log line";
}

TEST(ConsoleService, TelnetConsoleCommands) {
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    ServiceProcess svc;
    { // the trigger identifiers, in a database made as the service makes it
        TMigrationSwitches shows;
        shows.telnet = true;
        run_service_migration(svc.programDir() + "bvwins.mdb", shows, [](const QString&) {});
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(svc.programDir() + "bvwins.mdb");
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char* id : {"gamma", "Alpha", "Beta"})
                ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO telnet (IDENTIFIER, AKTIV) VALUES ('%1', %2)")
                                       .arg(id)
                                       .arg(id[0] == 'B' ? 0 : 1)));
        }
        QSqlDatabase::removeDatabase(name);
    }
    ASSERT_TRUE(svc.start(konfig(port, 0)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("TELNET-Server aktiv, Port:[%1]").arg(port)))
        << svc.stderrText().toStdString();
    // The console's line comes before it listens; a later row of the start says it does.
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv"));

    auto c = connect_to(port);
    ASSERT_TRUE(c);
    const QByteArray banner = read_reply(*c);
    EXPECT_TRUE(QRegularExpression(R"(^BVWinS Version \[\d+\.\d+\.\d+\.\d+\]\r\n\r\n$)")
                    .match(QString::fromLatin1(banner))
                    .hasMatch())
        << banner.constData();

    EXPECT_EQ(command(*c, "status"), "ERROR\r\n\r\n");
    EXPECT_EQ(command(*c, "debug set 5"), "DEBUG LEVEL 5\r\n\r\n");
    EXPECT_TRUE(svc.waitForLog("setze DEBUG-Level auf 5"));
    EXPECT_EQ(command(*c, "sendsms 0123"), "sendsms, falsche Anzahl Parameter [0123]\r\n\r\n");
    EXPECT_EQ(command(*c, "sendsms 0123 Probe Alarm"), "kein GSM-Modem aktiv\r\n\r\n");
    EXPECT_EQ(command(*c, "show keywords"), "0: Alpha\r\n1: Beta\r\n2: gamma\r\n\r\n");
    EXPECT_EQ(command(*c, "trigger Alpha Brand"), "OK Trigger [Alpha Brand]\r\n\r\n");
    EXPECT_EQ(command(*c, "hello"), "ERROR\r\n\r\n");

    // reload reads the file again: its level replaces the one set above, its switches show
    svc.writeKonfig(konfig(port, 0, "[debug]\nlevel=2\n[timer]\naktiv=1\n"));
    EXPECT_EQ(command(*c, "RELOAD"), "OK RELOAD\r\n\r\n");
    EXPECT_EQ(command(*c, "debug"), "DEBUG LEVEL 2\r\n\r\n");
    EXPECT_EQ(command(*c, "status"), "TIMER active\r\n\r\n");

    // at most five connections
    std::vector<std::unique_ptr<QTcpSocket>> more;
    for (int i = 0; i < 4; ++i) {
        more.push_back(connect_to(port));
        ASSERT_TRUE(more.back());
        ASSERT_EQ(read_reply(*more.back()), banner) << i;
    }
    if (auto sixth = connect_to(port)) {
        EXPECT_TRUE(closed_by_server(*sixth));
        EXPECT_TRUE(sixth->readAll().isEmpty());
    }

    c->write("quit\r\n");
    EXPECT_TRUE(closed_by_server(*c));
    EXPECT_TRUE(c->readAll().isEmpty());

    EXPECT_EQ(svc.stop(), 0);
    for (auto& m : more) // the stop ended the other connections
        EXPECT_TRUE(closed_by_server(*m));
    const QStringList lines = texts(svc.logLines());
    EXPECT_TRUE(lines.contains("beende TELNETServer"));
    EXPECT_TRUE(lines.filter("TelnetServerExecute").isEmpty()) << lines.join('\n').toStdString();
}

// The console raises alarms and sends SMS for whoever reaches it, without a credential: it listens
// on 127.0.0.1 unless [telnet] ip names another address or a name that resolves; an entry that is
// neither keeps it on 127.0.0.1 with a "!!" line. 127.0.0.2 stands for every other address of the
// station: a server on all addresses would answer there too.
TEST(ConsoleService, TelnetConsoleListensOnLoopbackUnlessAnAddressIsNamed) {
    struct Case {
        const char* ip;          // [telnet] ip; nullptr: no key
        const char* reachable;   // the address that answers
        const char* unreachable; // one that does not
        const char* line;        // the line of the start about the key, or nullptr
    };
    const Case cases[] = {
        {nullptr, "127.0.0.1", "127.0.0.2", nullptr},
        {"", "127.0.0.1", "127.0.0.2", nullptr},
        {"127.0.0.2", "127.0.0.2", "127.0.0.1", nullptr},
        {"localhost", "127.0.0.1", "127.0.0.2", "[telnet] ip [localhost]: 127.0.0.1"},
        {"keine-adresse.invalid", "127.0.0.1", "127.0.0.2",
         "!! [telnet] ip [keine-adresse.invalid] ist weder IP-Adresse noch auflösbarer Name: Server nur auf "
         "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip ? c.ip : "(no key)");
        const quint16 port = free_port();
        ASSERT_NE(port, 0);
        ServiceProcess svc;
        const QString ip = c.ip ? QStringLiteral("ip=%1\n").arg(QLatin1String(c.ip)) : QString();
        QString k = konfig(port, 0);
        k.replace(QStringLiteral("[telnet]\n"), QStringLiteral("[telnet]\n") + ip);
        ASSERT_TRUE(svc.start(k));
        ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv")) << svc.stderrText().toStdString();
        auto in = connect_to(port, QHostAddress(QLatin1String(c.reachable)));
        ASSERT_TRUE(in);
        EXPECT_TRUE(read_reply(*in).startsWith("BVWinS Version ["));
        EXPECT_FALSE(connect_to(port, QHostAddress(QLatin1String(c.unreachable))));
        in.reset();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList lines = texts(svc.logLines());
        EXPECT_EQ(lines.filter("[telnet] ip"),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{})
            << lines.join('\n').toStdString();
    }
}

// The status lines show the decoder clients of the start as running; a client switched on by a
// later reload has no thread and shows as not active.
TEST(ConsoleService, StatusShowsTheDecoderClientsOfTheStart) {
    const quint16 port = free_port();
    const quint16 fms32 = free_port();
    const quint16 poc32 = free_port();
    ASSERT_TRUE(port && fms32 && poc32);
    const QString decoders = QStringLiteral("[fms32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                            "[poc32]\naktiv=1\nhost=127.0.0.1\nport=%2\n")
                                 .arg(fms32)
                                 .arg(poc32);
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(konfig(port, 0, decoders)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("TELNET-Server aktiv, Port:[%1]").arg(port)))
        << svc.stderrText().toStdString();
    // The console's line comes before it listens; a later row of the start says it does.
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv"));
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    read_reply(*c);
    EXPECT_EQ(command(*c, "show status"), QStringLiteral("FMS32 active [127.0.0.1:%1]\r\nPOC32 active "
                                                         "[127.0.0.1:%2]\r\n\r\n")
                                              .arg(fms32)
                                              .arg(poc32)
                                              .toUtf8());

    svc.writeKonfig(konfig(port, 0, decoders + "[monitord]\naktiv=1\n"));
    EXPECT_EQ(command(*c, "reload"), "OK RELOAD\r\n\r\n");
    EXPECT_TRUE(command(*c, "status").endsWith("\r\nmonitord NOT active\r\n\r\n"));
    c.reset();
    EXPECT_EQ(svc.stop(), 0);
}

// A recorder of the start shows as active (also one whose device is missing: its thread runs);
// one switched on by a later reload has no thread.
TEST(ConsoleService, StatusShowsTheSoundCardRecordersOfTheStart) {
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    ServiceProcess svc;
    // No sound server: the recorder finds no device.
    svc.setEnv(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/bvwins-test/pulse"));
    const QString cards =
        QStringLiteral("[soundcards]\ndir=%1rec/\ncard0_record=1\ncard0_id=0\n").arg(svc.programDir());
    ASSERT_TRUE(svc.start(konfig(port, 0, cards)));
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv")) << svc.stderrText().toStdString();
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    read_reply(*c);
    EXPECT_EQ(command(*c, "status"), "Record Soundcard 0 active\r\n\r\n");
    svc.writeKonfig(konfig(port, 0, cards + "card1_record=1\n"));
    EXPECT_EQ(command(*c, "reload"), "OK RELOAD\r\n\r\n");
    EXPECT_EQ(command(*c, "status"), "Record Soundcard 0 active\r\nRecord Soundcard 1 NOT active\r\n\r\n");
    c.reset();
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter(" beende RecordingThread0").size(), 1);
}

TEST(ConsoleService, APortInUseCostsOnlyItsServer) {
    struct Case {
        bool telnet_taken;
        const char* exception;
    };
    for (const Case& c :
         {Case{true, "!!! TelnetServer-Exception ["}, Case{false, "!!! IPCServer-Exception ["}}) {
        QTcpServer blocker;
        ASSERT_TRUE(blocker.listen(QHostAddress::Any, 0));
        const quint16 taken = blocker.serverPort();
        const quint16 other = free_port();
        ASSERT_NE(other, 0);
        const quint16 telnet = c.telnet_taken ? taken : other;
        const quint16 ipc = c.telnet_taken ? other : taken;

        ServiceProcess svc;
        ASSERT_TRUE(svc.start(konfig(telnet, ipc)));
        ASSERT_TRUE(svc.waitForLog(c.exception)) << c.exception;
        // the row after the IPC server's has run; "IPC-Server aktiv" only when it listens
        ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv"));
        EXPECT_EQ(svc.countLog(QStringLiteral("IPC-Server aktiv, Port:[%1]").arg(ipc)),
                  c.telnet_taken ? 1 : 0);
        // the server that could start answers
        auto s = connect_to(other);
        ASSERT_TRUE(s) << c.exception;
        if (c.telnet_taken) {
            s->write("{}\n");
            EXPECT_EQ(read_bytes(*s, kAccepted.size()), kAccepted);
        } else {
            EXPECT_TRUE(read_reply(*s).startsWith("BVWinS Version ["));
            EXPECT_EQ(command(*s, "debug"), "DEBUG LEVEL 0\r\n\r\n");
        }
        s.reset();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList lines = texts(svc.logLines());
        EXPECT_EQ(lines.filter(c.exception).size(), 1);
        EXPECT_TRUE(lines.contains("beende TELNETServer"));
        EXPECT_TRUE(lines.contains("beende ICPServer"));
        EXPECT_TRUE(lines.contains("alles beendet"));
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
