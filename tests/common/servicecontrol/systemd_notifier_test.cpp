// Notifications to a test datagram socket standing in for systemd's notify socket.
#include "common/systemd/systemd_notifier.h"
#include "tests/support/notify_socket.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Each test gets its own datagram socket in a temporary directory, with NOTIFY_SOCKET naming it.
// TearDown unsets the variable so that later tests see no systemd.
class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        socket = std::make_unique<NotifySocket>(dir.filePath(QStringLiteral("notify")));
        // If the socket is not usable, the ASSERT stops the test before NOTIFY_SOCKET is set.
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
    // The newline in the status text arrives as a space, which keeps STATUS on one line of the
    // message.
    EXPECT_EQ(socket->receive(), QStringLiteral("STATUS=3 Empfänger verbunden"));
    EXPECT_TRUE(notifier.stopping(QStringLiteral("beende Dienst")));
    EXPECT_EQ(socket->receive(), QStringLiteral("STOPPING=1\nSTATUS=beende Dienst"));
    EXPECT_TRUE(notifier.stop_progress());
    // Without an argument stop_progress extends by 5 s, sent in microseconds: 5 × 1000000 =
    // 5000000.
    EXPECT_EQ(socket->receive(), QStringLiteral("EXTEND_TIMEOUT_USEC=5000000"));
    EXPECT_TRUE(notifier.extend_timeout(std::chrono::seconds(3)));
    EXPECT_EQ(socket->receive(), QStringLiteral("EXTEND_TIMEOUT_USEC=3000000"));
}

TEST_F(NotifierTest, StopProgressEndsAtTheStopLimit) {
    // A stop limit of 0 ms is already used up when stopping is sent, so stop_progress returns
    // false and sends no datagram.
    TSystemdNotifier notifier(std::chrono::milliseconds(0));
    EXPECT_TRUE(notifier.stopping());
    EXPECT_EQ(socket->receive(), QStringLiteral("STOPPING=1"));
    EXPECT_FALSE(notifier.stop_progress());
    // An empty receive means no datagram arrived within the wait given.
    EXPECT_TRUE(socket->receive(200).isEmpty());
}

TEST(NotifierWithoutSystemdTest, EverythingIsANoOp) {
    // Without NOTIFY_SOCKET every call returns false instead of sending.
    qunsetenv("NOTIFY_SOCKET");
    TSystemdNotifier notifier;
    EXPECT_FALSE(TSystemdNotifier::enabled());
    EXPECT_FALSE(notifier.ready());
    EXPECT_FALSE(notifier.stopping());
    EXPECT_FALSE(notifier.stop_progress());
    EXPECT_FALSE(notifier.status(QStringLiteral("x")));
}

} // namespace
