// The service's stop under a stand-in for systemd's notify socket: a receiver that takes its time
// to end is ended in the main thread, where it lives, while the stop reports progress every 1500 ms.

#include "service/core/receiver.h"
#include "service/host/bvwinservice.h"
#include "service/host/service_application.h"
#include "tests/support/notify_socket.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

void write_konfig(const QTemporaryDir& dir) {
    QFile konfig(dir.filePath("konfig.ini"));
    ASSERT_TRUE(konfig.open(QIODevice::WriteOnly));
    konfig.write("[logging]\r\ndir=" + dir.filePath("logs").toUtf8() + "\r\n");
}

// Today's log of the service in dir (the stop has written everything).
QString log_text(const QTemporaryDir& dir) {
    QFile log(dir.filePath("logs/BVWinS-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Ends only once two stop-progress reports have arrived while it was ending (or a generous
// deadline has passed), and counts them.
class SlowReceiver : public TReceiver {
public:
    SlowReceiver(NotifySocket& socket, int& reports, QThread*& ended_in, QThread*& freed_in)
        : socket_(socket), reports_(reports), ended_in_(ended_in), freed_in_(freed_in) {}
    ~SlowReceiver() override { freed_in_ = QThread::currentThread(); }
    QString name() const override { return QStringLiteral("SlowThread"); }
    void start() override {}
    void stop() override {
        ended_in_ = QThread::currentThread();
        drain(); // what came before this stop
        // Waits for the reports, not for a fixed time: on a loaded machine the stop's thread can be
        // held up long enough for its second report to come late.
        int extends = 0;
        QDeadlineTimer deadline(test_deadline(30000));
        while (extends < 2 && !deadline.hasExpired())
            extends += is_report(socket_.receive(100)) ? 1 : 0;
        reports_ = extends;
    }
    TServiceStatus status() const override { return stONLINE; }

private:
    static bool is_report(const QString& message) {
        return message.contains(QLatin1String("EXTEND_TIMEOUT_USEC="));
    }
    void drain() {
        while (!socket_.receive(0).isEmpty()) {
        }
    }
    NotifySocket& socket_;
    int& reports_;
    QThread*& ended_in_;
    QThread*& freed_in_;
};

TEST(ServiceStop, SlowReceiverEndsInTheMainThreadWithProgressReports) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_konfig(dir);
    NotifySocket socket(dir.filePath("notify"));
    ASSERT_TRUE(socket.ok());
    qputenv("NOTIFY_SOCKET", dir.filePath("notify").toLocal8Bit());

    TBVWinService service(dir.path() + "/");
    service.ServiceCreate(*static_cast<TServiceApplication*>(QCoreApplication::instance()));
    service.ServiceStart();
    int reports = -1;
    QThread* ended_in = nullptr;
    QThread* freed_in = nullptr;
    service.Receivers.add(TStopPlace::Proxy,
                          std::make_unique<SlowReceiver>(socket, reports, ended_in, freed_in));

    // The stop runs in a thread of its own, as under the service manager, while the main thread
    // runs its events.
    std::atomic<bool> stopped{false};
    std::thread control([&] {
        service.ServiceStop();
        stopped.store(true);
    });
    while (!stopped.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    control.join();
    qunsetenv("NOTIFY_SOCKET");

    EXPECT_GE(reports, 2);
    EXPECT_EQ(ended_in, QCoreApplication::instance()->thread());
    EXPECT_EQ(freed_in, QCoreApplication::instance()->thread());
    const QString text = log_text(dir);
    const qsizetype line = text.indexOf(QLatin1String("beende SlowThread"));
    EXPECT_GE(line, 0);
    EXPECT_LT(line, text.indexOf(QLatin1String("alles beendet")));
}

// A receiver that reports its end into the service's log.
class LoggingReceiver : public TReceiver {
public:
    explicit LoggingReceiver(TBVWinService& service) : service_(service) {}
    QString name() const override { return QStringLiteral("LateThread"); }
    void start() override {}
    void stop() override { service_.writelog(QStringLiteral("LateThread ended")); }
    TServiceStatus status() const override { return stONLINE; }

private:
    TBVWinService& service_;
};

// The service object ends without a stop: a receiver it still holds is ended first, while the
// log and the steps it could hand data to are still there.
TEST(ServiceStop, ReceiversStillHeldEndFirstWhenTheServiceObjectGoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write_konfig(dir);
    {
        TBVWinService service(dir.path() + "/");
        service.ServiceCreate(*static_cast<TServiceApplication*>(QCoreApplication::instance()));
        service.ServiceStart();
        service.Receivers.add(TStopPlace::Lardis, std::make_unique<LoggingReceiver>(service));
    }
    EXPECT_TRUE(log_text(dir).contains(QLatin1String("LateThread ended")));
}

} // namespace
