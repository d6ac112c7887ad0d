#include "service/receivers/iow/iow_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <tuple>

namespace {

void put(const QString& path, const QByteArray& content) {
    QFile f(path + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + ".new", path));
}

QStringList out_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Simulated devices in a temporary folder, a clock the test moves, and the receiver's log.
class IowThreadTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("BVWINS_IOW_SIM_DIR", dir.path().toUtf8()); }
    void TearDown() override { qunsetenv("BVWINS_IOW_SIM_DIR"); }

    void device(const QString& name, const char* product, const char* serial, const QByteArray& in = {}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(name));
        put(dir.path() + "/" + name + "/product", product);
        put(dir.path() + "/" + name + "/serial", serial);
        put(dir.path() + "/" + name + "/in", in);
    }

    std::unique_ptr<TIOWThread> make(int level = 2) {
        auto t = std::make_unique<TIOWThread>(level, [this] { return now; });
        t->Logging = [this](const QString& s) { log << s; };
        t->DataEvent = [this](const QString& sn, int port, int bit, bool on) {
            events << QStringLiteral("%1 %2.%3 %4").arg(sn).arg(port).arg(bit).arg(on ? "ON" : "OFF");
        };
        t->GetHoldTime = [this](const QString&, int port, int bit) { return hold(port, bit); };
        t->StatusChange = [this](TServiceStatus s) { states.push_back(s); };
        return t;
    }

    // What a report of the inputs gives for these pins (serial number, port, bit): "an", "aus" or
    // "unbekannt" after each.
    static QStringList levels_of(const TIOWThread::TInputLevel& level,
                                 std::initializer_list<std::tuple<QString, int, int>> pins) {
        QStringList levels;
        for (const auto& [sn, port, bit] : pins) {
            const std::optional<bool> on = level(sn, port, bit);
            levels << QStringLiteral("%1 %2.%3 %4")
                          .arg(sn)
                          .arg(port)
                          .arg(bit)
                          .arg(on ? (*on ? "an" : "aus") : "unbekannt");
        }
        return levels;
    }

    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(8, 0));
    QStringList log;
    QStringList events;
    std::vector<TServiceStatus> states;
    std::function<int(int, int)> hold = [](int, int) { return 0; };
};

TEST_F(IowThreadTest, StartLinesPinsAndIdleReportPerDevice) {
    device("1", "1500", "0000AAAA");
    device("2", "1501", "0000BBBB");
    device("3", "1234", "0000CCCC");
    auto t = make();
    t->GetInverted = [](const QString& sn, int port, int bit) {
        return sn == "0000BBBB" && port == 1 && bit == 7;
    };
    t->start();
    EXPECT_EQ(log.mid(0, 6),
              QStringList(
                  {"Logging-Level:2",
                   QString("LoadIowKitAPI erfolgreich, Version [IO-Warrior simulation [%1]]").arg(dir.path()),
                   "IOW-Anzahl [3]", "SN(1) [0000AAAA]", "SN(2) [0000BBBB]", "SN(3) [0000CCCC]"}));
    EXPECT_TRUE(log.filter("unbekannte Produkt-ID [1234]").size() == 1);
    EXPECT_TRUE(log.contains("erzeuge [ 1] [0000AAAA] Port:[0.0] Timeout:0"));
    EXPECT_TRUE(log.contains("erzeuge [32] [0000AAAA] Port:[3.7] Timeout:0"));
    EXPECT_TRUE(log.contains("erzeuge [48] [0000BBBB] Port:[1.7] Timeout:0 INVERTED"));
    EXPECT_EQ(t->ports().size(), 48u); // 32 + 16, none for the unknown kind
    EXPECT_EQ(states, (std::vector<TServiceStatus>{stCONNECTING, stONLINE}));
    // Each driven device gets its idle report of its own length; the unknown one is never written.
    EXPECT_EQ(out_lines(dir.path() + "/1/out"), QStringList({"00FFFFFFFF"}));
    EXPECT_EQ(out_lines(dir.path() + "/2/out"), QStringList({"00FFFF"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/3/out"));
    t->stop();
}

TEST_F(IowThreadTest, MissingLayerAndNoDevice) {
    qputenv("BVWINS_IOW_SIM_DIR", (dir.path() + "/missing").toUtf8());
    auto t = make();
    t->start();
    EXPECT_EQ(log.filter("!!! LoadIowKitAPI Fehler").size(), 2);
    EXPECT_TRUE(log.contains("IOW(1) nicht gefunden!!!"));
    EXPECT_EQ(t->status(), stOFFLINE);
    t->OutputEvent("", 0, 0, 5, false); // finds nothing
    t->poll_step();
    t->stop();

    log.clear();
    qputenv("BVWINS_IOW_SIM_DIR", dir.path().toUtf8()); // exists, but empty
    auto u = make();
    u->start();
    EXPECT_TRUE(log.contains("IOW(1) nicht gefunden!!!"));
    EXPECT_EQ(u->status(), stOFFLINE);
}

TEST_F(IowThreadTest, InputsAreActiveLowWithHoldTimes) {
    device("1", "1501", "0000AAAA", "00 FF FF");
    hold = [](int port, int bit) { return port == 0 && bit == 0 ? 14 : 0; };
    auto t = make();
    const QDateTime start = now;
    t->start();
    // Pin 0.0 active from the start: its last change counts as 10 s before the pins were made, so
    // with 14 s it turns on only in a report that arrives 4 s or more after the start.
    now = start.addSecs(3);
    put(dir.path() + "/1/in", "00 FE FF");
    t->poll_step();
    EXPECT_TRUE(events.isEmpty());
    now = start.addSecs(4);
    t->poll_step(); // same report: nothing new delivered, nothing looked at
    EXPECT_TRUE(events.isEmpty());
    put(dir.path() + "/1/in", "00 FE 7F"); // a new report, 0.0 still active, 1.7 active too
    t->poll_step();
    EXPECT_EQ(events, QStringList({"0000AAAA 0.0 ON", "0000AAAA 1.7 ON"}));
    EXPECT_TRUE(log.contains("InputChange ON [0000AAAA] Port:[0.0]"));

    // Off, and on again within the hold time: only the OFF is reported.
    events.clear();
    now = start.addSecs(5);
    put(dir.path() + "/1/in", "00 FF 7F");
    t->poll_step();
    now = start.addSecs(6);
    put(dir.path() + "/1/in", "00 FE 7F");
    t->poll_step();
    EXPECT_EQ(events, QStringList({"0000AAAA 0.0 OFF"}));
    // The re-activation counts only in a later report after the hold time.
    now = start.addSecs(30);
    t->poll_step();
    EXPECT_EQ(events.size(), 1);
    put(dir.path() + "/1/in", "00 FE 3F");
    t->poll_step();
    EXPECT_EQ(events.mid(1), QStringList({"0000AAAA 0.0 ON", "0000AAAA 1.6 ON"}));
    t->stop();
}

// The receiver reports its inputs once, after its first reading: the level each pin had in the
// report read (active low, whatever its hold time), nothing for a pin no device has; a start
// without a device reports at once, with nothing readable.
TEST_F(IowThreadTest, FirstReadingReportsTheLevelsOnce) {
    device("1", "1501", "0000AAAA", "00 FE FF");
    hold = [](int, int) { return 14; };
    auto t = make();
    int reports = 0;
    QStringList levels;
    t->InputsRead = [&](const TIOWThread::TInputLevel& level) {
        ++reports;
        levels = levels_of(level,
                           {{"0000AAAA", 0, 0}, {"0000AAAA", 0, 1}, {"0000AAAA", 1, 7}, {"0000BBBB", 0, 0}});
    };
    t->start();
    EXPECT_EQ(reports, 0);
    t->poll_step();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(levels, QStringList({"0000AAAA 0.0 an", "0000AAAA 0.1 aus", "0000AAAA 1.7 aus",
                                   "0000BBBB 0.0 unbekannt"}));
    put(dir.path() + "/1/in", "00 FF FF");
    t->poll_step();
    EXPECT_EQ(reports, 1);
    t->stop();

    qputenv("BVWINS_IOW_SIM_DIR", (dir.path() + "/missing").toUtf8());
    auto none = make();
    levels.clear();
    none->InputsRead = [&](const TIOWThread::TInputLevel& level) {
        ++reports;
        levels << (level("0000AAAA", 0, 0) ? "lesbar" : "unbekannt");
    };
    none->start();
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(levels, QStringList({"unbekannt"}));
}

// A box sends its first report when it likes: the inputs are reported once every driven box has
// reported (a box of an unknown kind is never read and holds nothing up), or once the wait has run
// out; a pin of a box still silent then is unknown, not off.
TEST_F(IowThreadTest, FirstReadingWaitsForEveryDevicesReport) {
    for (const bool speaks : {true, false}) {
        SCOPED_TRACE(speaks ? "second box reports late" : "second box stays silent");
        ASSERT_TRUE(QDir(dir.path()).removeRecursively() && QDir().mkpath(dir.path()));
        device("1", "1501", "0000AAAA", "00 FE FF");
        device("2", "1500", "0000BBBB", "00 FF FF FF 7F");
        device("3", "1234", "0000CCCC");
        put(dir.path() + "/2/quiet", "");
        auto t = make();
        QStringList levels;
        t->InputsRead = [&](const TIOWThread::TInputLevel& level) {
            levels << levels_of(
                level, {{"0000AAAA", 0, 0}, {"0000AAAA", 0, 1}, {"0000BBBB", 3, 7}, {"0000BBBB", 0, 0}});
        };
        const QDateTime start = now;
        t->start();
        t->poll_step();
        now = start.addMSecs(TIOWThread::kFirstReportMs - 1);
        t->poll_step();
        EXPECT_TRUE(levels.isEmpty());
        EXPECT_EQ(events, QStringList({"0000AAAA 0.0 ON"})); // the box that reported is evaluated
        if (speaks)
            QFile::remove(dir.path() + "/2/quiet");
        else
            now = start.addMSecs(TIOWThread::kFirstReportMs);
        t->poll_step();
        EXPECT_EQ(levels, speaks ? QStringList({"0000AAAA 0.0 an", "0000AAAA 0.1 aus", "0000BBBB 3.7 an",
                                                "0000BBBB 0.0 aus"})
                                 : QStringList({"0000AAAA 0.0 an", "0000AAAA 0.1 aus",
                                                "0000BBBB 3.7 unbekannt", "0000BBBB 0.0 unbekannt"}));
        levels.clear();
        QFile::remove(dir.path() + "/2/quiet");
        now = start.addSecs(60);
        t->poll_step();
        EXPECT_TRUE(levels.isEmpty()); // once
        t->stop();
        events.clear();
    }
}

TEST_F(IowThreadTest, OutputsPerDeviceWithOwnReportLength) {
    device("1", "1500", "0000AAAA");
    device("2", "1503", "0000BBBB");
    auto t = make();
    t->start();
    // An empty serial number arms the pin on every box; holdtime in seconds.
    t->OutputEvent(" ", 0, 1, 2, false);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/1/out"), QStringList({"00FFFFFFFF", "00FDFFFFFF"}));
    EXPECT_EQ(out_lines(dir.path() + "/2/out"), QStringList({"00FFFFFFFFFFFFFF", "00FDFFFFFFFFFFFF"}));
    EXPECT_TRUE(log.contains("ausloesen Out ON:[1] [0000AAAA] Port:[0.1]"));
    now = now.addSecs(2);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/1/out").last(), "00FFFFFFFF");
    EXPECT_TRUE(log.contains("ausloesen Out OFF:[2] [0000BBBB] Port:[0.1]"));

    // A named box alone; an IOW56 pin on port 6 (above the four ports of the others).
    t->OutputEvent("0000BBBB", 6, 1, 5, false);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/2/out").last(), "00FFFFFFFFFFFFFD");
    EXPECT_EQ(out_lines(dir.path() + "/1/out").size(), 3);
    // A serial number with blanks around it names no box.
    t->OutputEvent(" 0000AAAA", 0, 0, 5, false);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/1/out").size(), 3);

    // Hold time 0: only the switch-off step runs; never on.
    t->OutputEvent("0000AAAA", 1, 0, 0, false);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/1/out").last(), "00FFFFFFFF");
    EXPECT_FALSE(log.contains("ausloesen Out ON:[1] [0000AAAA] Port:[1.0]"));

    // The stop switches off the pulse still under way on box 2.
    t->stop();
    EXPECT_EQ(out_lines(dir.path() + "/2/out").last(), "00FFFFFFFFFFFFFF");
}

TEST_F(IowThreadTest, InvertedOutputSwapsLevels) {
    device("1", "1501", "0000AAAA");
    auto t = make();
    t->start();
    t->OutputEvent("0000AAAA", 1, 3, 1, true);
    t->poll_step();
    // On while high: the idle high level stays, and is written again.
    EXPECT_EQ(out_lines(dir.path() + "/1/out").last(), "00FFFF");
    EXPECT_TRUE(log.contains("auslösen Out INVERTED ON:[1] [0000AAAA] Port:[1.3]"));
    now = now.addSecs(1);
    t->poll_step();
    EXPECT_EQ(out_lines(dir.path() + "/1/out").last(), "00FFF7");
    EXPECT_TRUE(log.contains("auslösen Out INVERTED OFF:[1] [0000AAAA] Port:[1.3]"));
    t->stop();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
