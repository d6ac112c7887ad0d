// The decoder data events of the service object (POC32, FMS32, monitord) as far as they hand
// POCSAG telegrams to the intake. The log is captured by overriding the service's writelog.
// These tests follow the data events when those leave the service object.
#include "service/host/bvwinservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TestService : public TBVWinService {
public:
    using TBVWinService::TBVWinService;

    void writelog(const QString& text) override {
        QMutexLocker lock(&mutex_);
        lines_ << text;
    }
    QStringList lines() {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    int count(const QString& text) { return int(lines().count(text)); }
    int count_starting(const QString& prefix) {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear_lines() {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

    // The parts of the start that the POCSAG road needs: settings, lists, queues with the
    // dispatcher, and the configuration database.
    void prepare() {
        ini_read_konfig();
        create_lists();
        create_queues();
        // The road stops at the alarm-API queue, which these tests read.
        dispatcher().set_branch<TPOCSAG_API_QueueObject>({});
        create_and_migrate_database();
        open_database();
    }

private:
    QMutex mutex_;
    QStringList lines_;
};

template <class T> std::vector<std::unique_ptr<T>> take_all(TLockedQueue<T>& q) {
    std::vector<std::unique_ptr<T>> all;
    while (auto item = q.take())
        all.push_back(std::move(item));
    return all;
}

QString poc32_time(int seconds_from_now) {
    return QDateTime::currentDateTime().addSecs(seconds_from_now).toString("dd.MM.yyyy hh:mm:ss");
}

class PocsagDecoderEvents : public ::testing::Test {
protected:
    void start(const QString& konfig) {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("konfig.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(konfig.toUtf8());
        f.close();
        svc = std::make_unique<TestService>(dir.path() + "/");
        svc->prepare();
        ASSERT_TRUE(svc->DM_service.connected()) << svc->lines().join('\n').toStdString();
    }
    TServiceQueues& q() { return svc->queues(); }

    QTemporaryDir dir;
    std::unique_ptr<TestService> svc;
};

} // namespace

TEST_F(PocsagDecoderEvents, Poc32TimeIsCheckedAgainstTheTtl) {
    start(""); // [poc32] ttl 30
    struct Case {
        const char* name;
        QString time;
        bool queued;
        QString dropped_prefix; // the one line a dropped telegram leaves
    };
    const Case cases[] = {
        {"40 s old", poc32_time(-40), false, "!! poc32: "},
        {"20 s old", poc32_time(-20), true, ""},
        {"20 s ahead", poc32_time(20), true, ""},
        {"wrong shape", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), false, "!! poc32: "},
        {"no date", "32.13.2024 25:61:00", false, "!!! Error poc32_dataevent: ["},
    };
    int n = 0;
    for (const Case& c : cases) {
        svc->clear_lines();
        const QString text = QStringLiteral("Text %1").arg(++n);
        svc->poc32_dataevent({c.time, "", "", "1234567", "", "a", text});
        const auto items = take_all(q().POCSAG_Queue);
        EXPECT_EQ(items.size(), c.queued ? 1u : 0u) << c.name;
        if (c.queued) {
            EXPECT_EQ(items[0]->Ftext, text) << c.name;
            EXPECT_EQ(svc->count_starting("!!"), 0) << c.name;
        } else {
            EXPECT_EQ(svc->count_starting("!!"), 1) << c.name << svc->lines().join('\n').toStdString();
            EXPECT_EQ(svc->count_starting(c.dropped_prefix), 1) << c.name;
        }
    }
}

TEST_F(PocsagDecoderEvents, DecoderLinesReachThePocsagIntake) {
    start("");
    // FMS32 counts the function from 1
    svc->fms32_dataevent(POC, {"12345", "3", "Brand", "", "", "", "", "", "", "", "", "", "", "", ""});
    // monitord sends the text in hexadecimal; the decoder's "unklare Ausloesung" is removed
    const QString hex = QString::fromLatin1(QByteArray("Alarm unklare Ausloesung Wache").toHex().toUpper());
    svc->monitord_dataevent({"320", "1714557600", "0", "7654321", "b", hex, "", "", ""});
    // a monitord line whose time is no number is logged
    svc->monitord_dataevent({"320", "abc", "0", "7654321", "b", hex, "", "", ""});
    auto items = take_all(q().POCSAG_Queue);
    ASSERT_EQ(items.size(), 2u) << svc->lines().join('\n').toStdString();
    EXPECT_EQ(items[0]->Fric, "0012345");
    EXPECT_EQ(items[0]->Fsub, "2");
    EXPECT_EQ(items[0]->Ftext, "Brand");
    EXPECT_EQ(items[0]->Frequestapp, asFMS32);
    EXPECT_EQ(items[1]->Fric, "7654321");
    EXPECT_EQ(items[1]->Fsub, "b");
    EXPECT_EQ(items[1]->Ftext, "Alarm  Wache");
    EXPECT_EQ(items[1]->Frequestapp, asMONITORD);
    EXPECT_EQ(svc->count_starting("!!! Error monitord_dataevent: ["), 1);
    EXPECT_EQ(svc->count("fms32:POC (korrigiert):12345|2|Brand"), 1);
}
