// Notifications to a test datagram socket standing in for systemd's notify socket.
#include "common/systemd/systemd_notifier.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

class NotifySocket {
public:
    explicit NotifySocket(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray native = path.toLocal8Bit();
        if (fd_ < 0 || native.size() >= static_cast<qsizetype>(sizeof(addr.sun_path))) {
            return;
        }
        std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool ok() const { return bound_; }
    // The next datagram, waiting up to 10 s; empty when none came.
    QString receive(int timeout_ms = 10000) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) {
            return {};
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        return n > 0 ? QString::fromUtf8(buffer, n) : QString();
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        socket = std::make_unique<NotifySocket>(dir.filePath(QStringLiteral("notify")));
        ASSERT_TRUE(socket->ok());
        qputenv("NOTIFY_SOCKET", dir.filePath(QStringLiteral("notify")).toLocal8Bit());
    }
    void TearDown() override { qunsetenv("NOTIFY_SOCKET"); }

    QTemporaryDir dir;
    std::unique_ptr<NotifySocket> socket;
};

TEST_F(NotifierTest, LifeCycleMessagesReachTheSocket) {
    TSystemdNotifier notifier;
    ASSERT_TRUE(TSystemdNotifier::enabled());
    EXPECT_TRUE(notifier.ready());
    EXPECT_EQ(socket->receive(), QStringLiteral("READY=1"));
    EXPECT_TRUE(notifier.status(QStringLiteral("3 Empfänger\nverbunden")));
    EXPECT_EQ(socket->receive(), QStringLiteral("STATUS=3 Empfänger verbunden"));
    EXPECT_TRUE(notifier.stopping(QStringLiteral("beende Dienst")));
    EXPECT_EQ(socket->receive(), QStringLiteral("STOPPING=1\nSTATUS=beende Dienst"));
    EXPECT_TRUE(notifier.stop_progress());
    EXPECT_EQ(socket->receive(), QStringLiteral("EXTEND_TIMEOUT_USEC=5000000"));
    EXPECT_TRUE(notifier.extend_timeout(std::chrono::seconds(3)));
    EXPECT_EQ(socket->receive(), QStringLiteral("EXTEND_TIMEOUT_USEC=3000000"));
}

TEST_F(NotifierTest, StopProgressEndsAtTheStopLimit) {
    TSystemdNotifier notifier(std::chrono::milliseconds(0));
    EXPECT_TRUE(notifier.stopping());
    EXPECT_EQ(socket->receive(), QStringLiteral("STOPPING=1"));
    EXPECT_FALSE(notifier.stop_progress());
    EXPECT_TRUE(socket->receive(200).isEmpty());
}

TEST(NotifierWithoutSystemdTest, EverythingIsANoOp) {
    qunsetenv("NOTIFY_SOCKET");
    TSystemdNotifier notifier;
    EXPECT_FALSE(TSystemdNotifier::enabled());
    EXPECT_FALSE(notifier.ready());
    EXPECT_FALSE(notifier.stopping());
    EXPECT_FALSE(notifier.stop_progress());
    EXPECT_FALSE(notifier.status(QStringLiteral("x")));
}

} // namespace
