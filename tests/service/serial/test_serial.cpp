// The serial-port layer: the line collector and the device-name rule as tables, and the port
// against socat pseudo-terminal pairs (open policy, data both ways, modem-line refusals, the lost
// device closed once and opened again); the receivers on a serial port (pager receivers, TETRA
// radios) in what they share: names, and the close of an open port when one is destroyed.

#include "service/receivers/melder/melder_thread.h"
#include "service/receivers/serial/line_collector.h"
#include "service/receivers/serial/serial_device.h"
#include "service/receivers/serial/serial_port.h"
#include "service/receivers/tetra/tetra_thread.h"
#include "tests/service/serial/far_end.h"
#include "tests/support/socat_pair.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each line keeps its CR LF. A line ends only at a CR directly followed by LF, even when the two
// come in separate reads. Whatever follows the last line end stays in the tail.
TEST(LineCollector, CutsCrLfLinesAndKeepsTheTail) {
    struct Case {
        const char* name;
        QList<QByteArray> reads;
        QList<QByteArray> lines;
        QByteArray tail;
    };
    const Case cases[] = {
        {"one line", {"OK\r\n"}, {"OK\r\n"}, ""},
        {"two lines in one read",
         {"+CTSDSR: 12,1,0,2,0,64\r\n0A0B\r\n"},
         {"+CTSDSR: 12,1,0,2,0,64\r\n", "0A0B\r\n"},
         ""},
        {"a line over two reads", {"0A0", "B0C\r\n"}, {"0A0B0C\r\n"}, ""},
        {"CR and LF in two reads", {"OK\r", "\nAT"}, {"OK\r\n"}, "AT"},
        {"a lone CR or LF is no line end", {"A\rB\nC"}, {}, "A\rB\nC"},
        {"empty line", {"\r\n\r\n"}, {"\r\n", "\r\n"}, ""},
        {"tail kept", {"+CREG: 1\r\n+CT"}, {"+CREG: 1\r\n"}, "+CT"},
        {"NUL bytes stay", {QByteArray("A\0B\r\n", 5)}, {QByteArray("A\0B\r\n", 5)}, ""},
    };
    // Each case gets a fresh collector, and no read may drop bytes.
    for (const Case& c : cases) {
        TLineCollector collector;
        QList<QByteArray> lines;
        for (const QByteArray& read : c.reads) {
            const auto result = collector.feed(read);
            EXPECT_EQ(result.dropped, 0) << c.name;
            lines += result.lines;
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(collector.tail(), c.tail) << c.name;
    }
}

TEST(LineCollector, DropsATailThatOutgrowsTheLimit) {
    // With a limit of 16, the 10 bytes of the first feed stay in the tail. The second feed brings
    // the tail to 20, which is over 16, so all 20 bytes are dropped and the tail is emptied.
    TLineCollector collector(16);
    EXPECT_EQ(collector.feed("0123456789").dropped, 0);
    const auto result = collector.feed("abcdefghij");
    EXPECT_EQ(result.dropped, 20);
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_TRUE(collector.tail().isEmpty());
    // the next line starts clean
    EXPECT_EQ(collector.feed("OK\r\n").lines, QList<QByteArray>{"OK\r\n"});
    // lines inside one long read are kept; only the unfinished rest counts
    const auto many = collector.feed(QByteArray("0123456789\r\n").repeated(10) + "x");
    EXPECT_EQ(many.lines.size(), 10);
    EXPECT_EQ(many.dropped, 0);
    EXPECT_EQ(collector.tail(), "x");
    // the default limit is 64 KiB
    TLineCollector big;
    // A tail of exactly 65536 bytes is kept. One more byte makes 65537, which is over the limit,
    // so the whole tail is dropped.
    EXPECT_EQ(big.feed(QByteArray(64 * 1024, 'a')).dropped, 0);
    EXPECT_EQ(big.feed("a").dropped, 64 * 1024 + 1);
}

TEST(LineCollector, TakeTailEndsAPrompt) {
    TLineCollector collector;
    collector.feed("OK\r\n> ");
    // take_tail hands over the unfinished rest and clears it, so the next line does not start with
    // "> ".
    EXPECT_EQ(collector.take_tail(), "> ");
    EXPECT_EQ(collector.feed("+CMGS: 5\r\n").lines, QList<QByteArray>{"+CMGS: 5\r\n"});
}

TEST(SerialDevice, NamesAndPaths) {
    struct Case {
        const char* setting;
        const char* dir;
        const char* path;
    };
    // Bare names are joined to the directory, with a trailing slash not doubled, and absolute
    // paths stay as they are. Surrounding spaces are trimmed, and an empty setting gives an empty
    // path.
    const Case cases[] = {
        {"com3", "/dev", "/dev/com3"},
        {"com12", "/tmp/x", "/tmp/x/com12"},
        {"com3", "/tmp/x/", "/tmp/x/com3"},
        {"/dev/ttyUSB0", "/tmp/x", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-radio", "/dev", "/dev/serial/by-id/usb-radio"},
        {"ttyS0", "/dev", "/dev/ttyS0"},
        {" com4 ", "/dev", "/dev/com4"},
        {"", "/dev", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serial_device_path(c.setting, c.dir), QString(c.path)) << c.setting;
}

// A port under test with every notification recorded.
struct PortRecorder {
    // Each signal the port sends is recorded here: log lines and data chunks are kept, and the
    // other signals are counted.
    TSerialPort port;
    QStringList log;
    QList<QByteArray> data;
    int opened = 0;
    int failed = 0;
    int lost = 0;
    int attempts = 0;

    PortRecorder() {
        QObject::connect(&port, &TSerialPort::logLine, [this](const QString& l) { log << l; });
        QObject::connect(&port, &TSerialPort::dataReceived, [this](const QByteArray& b) { data << b; });
        QObject::connect(&port, &TSerialPort::opened, [this] { ++opened; });
        QObject::connect(&port, &TSerialPort::openFailed, [this](const QString&) { ++failed; });
        QObject::connect(&port, &TSerialPort::lost, [this](const QString&) { ++lost; });
        QObject::connect(&port, &TSerialPort::aboutToOpen, [this] { ++attempts; });
    }
    // Polls done every 20 ms and processes events in between (QTRY_LOOP_IMPL), until done holds or
    // the deadline from test_deadline passes. It returns done's final result.
    bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        QTRY_LOOP_IMPL(done(), test_deadline(ms), 20);
        return done();
    }
    // Incoming bytes may arrive split over several dataReceived signals, so the chunks are joined
    // before comparing.
    QByteArray received() const {
        QByteArray all;
        for (const QByteArray& b : data)
            all += b;
        return all;
    }
};

TEST(SerialPort, OpensWhenTheDeviceAppearsAndCarriesBytesBothWays) {
    QTemporaryDir dir;
    PortRecorder r;
    // At first no device exists at this path. With a short reopen interval, at least two failed
    // attempts come quickly, which shows the port keeps trying.
    r.port.setReopenInterval(200);
    r.port.setSettings({dir.filePath("com61"), 38400, true, true, true, false});
    r.port.start(0);
    ASSERT_TRUE(r.waitFor([&] { return r.failed >= 2; }));
    EXPECT_EQ(r.opened, 0);
    EXPECT_FALSE(r.port.isOpen());

    // The socat pair creates the device at the path the port is watching, and the port then opens
    // it once.
    SocatPair pair(dir.filePath("com61"), dir.filePath("radio61"));
    ASSERT_TRUE(pair.start());
    ASSERT_TRUE(r.waitFor([&] { return r.opened == 1; }));
    EXPECT_TRUE(r.log.contains("Port open"));
    // A pseudo-terminal refuses DTR and RTS: warnings, and the port is open all the same.
    EXPECT_EQ(r.log.filter("DTR").size(), 1);
    EXPECT_EQ(r.log.filter("RTS").size(), 1);
    // "require DSR" has no counterpart here: one warning, not one per attempt.
    EXPECT_EQ(r.log.filter("DSR").size(), 1);
    EXPECT_TRUE(r.port.isOpen());
    // Setting DTR fails on the pseudo-terminal even though the port is open.
    EXPECT_FALSE(r.port.setDataTerminalReady(false));

    FarEnd far;
    ASSERT_TRUE(far.open(pair.farEnd()));
    ASSERT_TRUE(r.port.write("AT\r\n"));
    QByteArray at;
    // The far end's reads do not block and may return only part of the data, so reads are added up
    // until all 4 bytes have come.
    ASSERT_TRUE(r.waitFor([&] { return (at += far.read()).size() >= 4; }));
    EXPECT_EQ(at, "AT\r\n");
    // The bytes 0x80 and 0xFF must arrive unchanged next to the text.
    ASSERT_TRUE(far.write("OK\r\n\x80\xFF"));
    ASSERT_TRUE(r.waitFor([&] { return r.received().size() >= 6; }));
    EXPECT_EQ(r.received(), "OK\r\n\x80\xFF");

    // stop closes the port once. After that a write returns false.
    r.port.stop();
    EXPECT_FALSE(r.port.isOpen());
    EXPECT_EQ(r.log.count("Port close"), 1);
    EXPECT_FALSE(r.port.write("AT\r\n"));
}

TEST(SerialPort, ALostDeviceIsClosedOnceAndOpenedAgain) {
    QTemporaryDir dir;
    PortRecorder r;
    r.port.setReopenInterval(300);
    r.port.setSettings({dir.filePath("com62"), 9600});
    auto pair = std::make_unique<SocatPair>(dir.filePath("com62"), dir.filePath("radio62"));
    ASSERT_TRUE(pair->start());
    r.port.start(0);
    ASSERT_TRUE(r.waitFor([&] { return r.opened == 1; }));

    // Stopping socat removes the device under the open port.
    pair->stop();
    ASSERT_TRUE(r.waitFor([&] { return r.lost == 1; }));
    EXPECT_FALSE(r.port.isOpen());
    // Once the port is closed, Qt's repeated errors stop: one line for the loss, one close.
    QTest::qWait(500);
    EXPECT_EQ(r.lost, 1);
    EXPECT_EQ(r.log.count("Port close"), 1);
    EXPECT_EQ(r.log.filter("verloren").size(), 1);

    // A new pair at the same path brings the device back. The port opens again on its own (opened
    // reaches 2) and carries data again.
    pair = std::make_unique<SocatPair>(dir.filePath("com62"), dir.filePath("radio62"));
    ASSERT_TRUE(pair->start());
    ASSERT_TRUE(r.waitFor([&] { return r.opened == 2; }));
    FarEnd far;
    ASSERT_TRUE(far.open(pair->farEnd()));
    ASSERT_TRUE(far.write("OK\r\n"));
    ASSERT_TRUE(r.waitFor([&] { return r.received() == "OK\r\n"; }));
}

// Both kinds of serial receiver: the thread names of their numbers, and a receiver destroyed while
// its port is open closes the port between its first and its other destroy lines.
TEST(SerialReceiver, NamesAndTheCloseOfAnOpenPortAtDestruction) {
    struct Kind {
        const char* first_name;
        std::function<std::unique_ptr<TSerialReceiver>(int number)> make;
    };
    const Kind kinds[] = {
        {"MelderThread", [](int n) { return std::make_unique<TMelderThread>(n); }},
        {"TetraThread", [](int n) { return std::make_unique<TTetraThread>(n); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.first_name);
        // Number 1 gives the bare name, and any other number is appended: for example, 3 gives
        // "TetraThread3".
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(kind.make(n)->name(),
                      QString::fromLatin1(kind.first_name) + (n == 1 ? QString() : QString::number(n)));

        QTemporaryDir dir;
        SocatPair pair(dir.filePath("com63"), dir.filePath("far63"));
        ASSERT_TRUE(pair.start());
        std::unique_ptr<TSerialReceiver> receiver = kind.make(1);
        // The debug level and device are set before start, which then opens the port on the socat
        // pair.
        receiver->Fdebuglevel = 1;
        receiver->Fdevice = dir.filePath("com63");
        QStringList log;
        QList<TServiceStatus> status;
        QObject::connect(receiver.get(), &TSerialReceiver::LoggingData, [&](const QString& l) { log << l; });
        QObject::connect(receiver.get(), &TSerialReceiver::StatusChange,
                         [&](TServiceStatus s) { status << s; });
        receiver->start();
        // The test waits until stONLINE has been reported, so the port is open when the receiver
        // is destroyed.
        QTRY_LOOP_IMPL(status.contains(stONLINE), test_deadline(20000), 20);
        ASSERT_TRUE(status.contains(stONLINE)) << log.join('\n').toStdString();
        EXPECT_EQ(receiver->status(), stONLINE);

        // The log is cleared so that only the destruction lines are compared. "Port close" must
        // come right after "Destroy start".
        log.clear();
        receiver.reset();
        EXPECT_EQ(log, QStringList({"Destroy start", "Port close", "Destroy 1", "Destroy 2", "Destroy 3",
                                    "Destroy 4", "Destroy 5", "Destroy 6", "Destroy 7", "Destroy fertig"}));
    }
}

} // namespace

int main(int argc, char** argv) {
    // QCoreApplication provides the event loop that the port's signals and the QTest waits rely
    // on.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
