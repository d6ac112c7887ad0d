// The MQTT wrapper against a real mosquitto on loopback: connect, subscribe, publish, receive,
// a clean disconnect, a refused connection and a broker that never acknowledges.
#include "common/mqtt/mqtt_client.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/support/deadline.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds options for the loopback address and the given port, with all other options left at their
// defaults.
TMqttClient::TOptions local(quint16 port) {
    return {.host = QStringLiteral("127.0.0.1"), .port = port};
}

// Polls in 50 ms event-loop slices until the spy holds count signals or the deadline from
// test_deadline passes. Because it checks spy.count() rather than waiting once, signals that
// arrived earlier already count. A call for two on a spy that already holds one therefore waits
// only for one more.
bool wait_signal(QSignalSpy& spy, int count = 1, int timeout_ms = 10000) {
    QDeadlineTimer deadline(test_deadline(timeout_ms));
    while (spy.count() < count && !deadline.hasExpired())
        spy.wait(50);
    return spy.count() >= count;
}

class MqttClientTest : public ::testing::Test {
protected:
    // Each test gets its own broker. A failed start ends the test before its body and prints the
    // broker's error.
    void SetUp() override { ASSERT_TRUE(broker.start()) << broker.error().toStdString(); }
    MosquittoBroker broker;
};

TEST_F(MqttClientTest, PublishedMessagesReachTheSubscriberInOrder) {
    TMqttClient subscriber;
    QSignalSpy sub_up(&subscriber, &TMqttClient::connected);
    QSignalSpy granted(&subscriber, &TMqttClient::subscribed);
    QSignalSpy received(&subscriber, &TMqttClient::message_received);
    ASSERT_TRUE(subscriber.connect_to_host(local(broker.port())));
    ASSERT_TRUE(wait_signal(sub_up));
    EXPECT_TRUE(subscriber.is_connected());
    // subscribe returns a message id above 0. Once the broker grants the subscription, the
    // subscribed signal carries that same id as its first argument.
    const int mid = subscriber.subscribe(QStringLiteral("alarm/#"), 1);
    ASSERT_GT(mid, 0);
    ASSERT_TRUE(wait_signal(granted));
    EXPECT_EQ(granted.at(0).at(0).toInt(), mid);

    TMqttClient publisher;
    QSignalSpy pub_up(&publisher, &TMqttClient::connected);
    QSignalSpy written(&publisher, &TMqttClient::published);
    ASSERT_TRUE(publisher.connect_to_host(local(broker.port())));
    ASSERT_TRUE(wait_signal(pub_up));
    const QByteArray umlauts = QStringLiteral("Brand Ü1 Straße").toUtf8();
    // Each publish returns an id above 0, and the empty payload in the fourth call is still a
    // message.
    EXPECT_GT(publisher.publish(QStringLiteral("alarm/one"), "first"), 0);
    EXPECT_GT(publisher.publish(QStringLiteral("alarm/two"), umlauts, 1), 0);
    EXPECT_GT(publisher.publish(QStringLiteral("other/topic"), "not subscribed"), 0);
    EXPECT_GT(publisher.publish(QStringLiteral("alarm/three"), QByteArray()), 0);
    // All four publishes are confirmed, including the one to other/topic, but only three arrive
    // because other/topic lies outside alarm/#.
    ASSERT_TRUE(wait_signal(written, 4));
    ASSERT_TRUE(wait_signal(received, 3));

    const QList<QPair<QString, QByteArray>> expected = {{QStringLiteral("alarm/one"), "first"},
                                                        {QStringLiteral("alarm/two"), umlauts},
                                                        {QStringLiteral("alarm/three"), {}}};
    // Exactly the three matching messages must arrive, in publish order, with the topic as the
    // first argument and the payload as the second. The UTF-8 bytes of the umlaut text arrive
    // unchanged.
    ASSERT_EQ(received.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received.at(i).at(0).toString(), expected[i].first);
        EXPECT_EQ(received.at(i).at(1).toByteArray(), expected[i].second);
    }
}

TEST_F(MqttClientTest, SignalsArriveInTheOwnersThread) {
    TMqttClient client;
    QThread* seen = nullptr;
    // A lambda connected without a context object runs in the emitting thread, so recording
    // currentThread there shows which thread emits connected.
    QObject::connect(&client, &TMqttClient::connected, [&] { seen = QThread::currentThread(); });
    QSignalSpy up(&client, &TMqttClient::connected);
    ASSERT_TRUE(client.connect_to_host(local(broker.port())));
    ASSERT_TRUE(wait_signal(up));
    EXPECT_EQ(seen, QThread::currentThread());
}

TEST_F(MqttClientTest, CleanDisconnectIsReportedWithReasonZeroAndTheBrokerSeesIt) {
    TMqttClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    QSignalSpy down(&client, &TMqttClient::disconnected);
    ASSERT_TRUE(client.connect_to_host(local(broker.port())));
    ASSERT_TRUE(wait_signal(up));
    // After disconnect_from_host, the disconnected signal carries reason 0 and a publish is
    // refused with -1 and an error text.
    client.disconnect_from_host();
    ASSERT_TRUE(wait_signal(down));
    EXPECT_EQ(down.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(client.is_connected());
    QString error;
    EXPECT_EQ(client.publish(QStringLiteral("t"), "v", 0, false, &error), -1);
    EXPECT_FALSE(error.isEmpty());

    // The broker logs a client that said goodbye as "disconnected" (an abrupt end would be "closed").
    QDeadlineTimer deadline(test_deadline(10000));
    // Polls the broker's log every 50 ms until the word appears or the deadline passes.
    while (!broker.log_text().contains(QStringLiteral("disconnected")) && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_TRUE(broker.log_text().contains(QStringLiteral("disconnected")))
        << broker.log_text().toStdString();

    // The same object connects again.
    ASSERT_TRUE(client.connect_to_host(local(broker.port())));
    // The spy still holds the first connected signal, so a count of two means the reconnect
    // succeeded.
    ASSERT_TRUE(wait_signal(up, 2));
}

TEST_F(MqttClientTest, BrokerEndingTheConnectionIsReported) {
    TMqttClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    QSignalSpy down(&client, &TMqttClient::disconnected);
    ASSERT_TRUE(client.connect_to_host(local(broker.port())));
    ASSERT_TRUE(wait_signal(up));
    // Stopping the broker ends the connection from its side, and this is reported with a non-zero
    // reason.
    broker.stop();
    ASSERT_TRUE(wait_signal(down));
    EXPECT_NE(down.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(client.is_connected());
}

} // namespace

// The keep-alive: each answer of the broker to a ping is reported.
TEST_F(MqttClientTest, PingAnswersAreReported) {
    TMqttClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    QSignalSpy pings(&client, &TMqttClient::ping_answered);
    TMqttClient::TOptions options = local(broker.port());
    options.keepalive_seconds = 5; // the shortest the library takes
    ASSERT_TRUE(client.connect_to_host(options));
    ASSERT_TRUE(wait_signal(up));
    // The 30 s wait leaves room for several 5 s keep-alive intervals before the first answer
    // arrives.
    EXPECT_TRUE(wait_signal(pings, 1, 30000));
}

// Stands in for the resolver: a look-up is answered only when the test says so.
class HeldLookupClient : public TMqttClient {
public:
    // The name passed to the last look-up, kept for the test to check.
    QString asked;
    // Feeds host_found the way the real resolver's answer would.
    void answer(const QHostInfo& info) { host_found(info); }

protected:
    // Records the name and starts nothing, so the attempt stays pending until answer is called.
    void lookup_host(const QString& name) override { asked = name; }
    // No real look-up was started, so there is nothing to abort.
    void abort_lookup() override {}
};

// A broker given by name: the owner's thread goes on with its events while the name is being
// resolved, and the connection goes to the address found.
TEST_F(MqttClientTest, ABrokerNameIsResolvedWithoutHoldingUpTheOwnersThread) {
    HeldLookupClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    ASSERT_TRUE(
        client.connect_to_host({.host = QStringLiteral("broker.langsam.test"), .port = broker.port()}));
    EXPECT_EQ(client.asked, QStringLiteral("broker.langsam.test"));
    EXPECT_TRUE(client.is_connecting());
    QString error;
    // While the look-up is pending, a second connect_to_host is refused with an error.
    EXPECT_FALSE(client.connect_to_host(local(broker.port()), &error)) << "one attempt at a time";

    // A 10 ms timer must fire at least five times while the look-up waits, which shows the owner's
    // event loop keeps running. No connected signal may arrive in the meantime.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    QDeadlineTimer deadline(test_deadline(10000));
    while (ticks < 5 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(up.count(), 0);
    EXPECT_TRUE(client.is_connecting());

    QHostInfo info;
    // The answer carries only the loopback address, and the client connects there on the broker
    // port given at the start.
    info.setAddresses({QHostAddress(QHostAddress::LocalHost)});
    client.answer(info);
    ASSERT_TRUE(wait_signal(up));
    EXPECT_TRUE(client.is_connected());
}

// The real resolver: "localhost" connects; a name that does not exist fails the attempt.
TEST_F(MqttClientTest, RealLookUpConnectsOrFails) {
    TMqttClient named;
    QSignalSpy up(&named, &TMqttClient::connected);
    ASSERT_TRUE(named.connect_to_host({.host = QStringLiteral("localhost"), .port = broker.port()}));
    ASSERT_TRUE(wait_signal(up, 1, 30000));

    TMqttClient nowhere;
    QSignalSpy failed(&nowhere, &TMqttClient::connect_failed);
    // The .invalid domain is reserved and never resolves. lookup_timeout_ms caps how long the
    // look-up may run before connect_failed.
    TMqttClient::TOptions options{.host = QStringLiteral("kein-broker.invalid"), .port = broker.port()};
    options.lookup_timeout_ms = 5000;
    ASSERT_TRUE(nowhere.connect_to_host(options));
    ASSERT_TRUE(wait_signal(failed, 1, 30000));
    // After the failure the client is neither connecting nor connected.
    EXPECT_FALSE(nowhere.is_connecting());
    EXPECT_FALSE(nowhere.is_connected());
}

// Failures without a broker.
TEST(MqttClientFailures, RefusedPortFailsTheConnection) {
    // The probe takes a free loopback port and closes it at the end of the block, leaving a port
    // with no listener.
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    TMqttClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    QSignalSpy failed(&client, &TMqttClient::connect_failed);
    QString error;
    // A refusal may be reported at once, through the return value and error, or later, through
    // connect_failed. Either path must leave an error text and no connection.
    if (client.connect_to_host(local(closed), &error)) {
        ASSERT_TRUE(wait_signal(failed));
        error = failed.at(0).at(0).toString();
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(up.count(), 0);
    EXPECT_FALSE(client.is_connected());
}

TEST(MqttClientFailures, SilentPeerRunsIntoTheConnectTimeOut) {
    QTcpServer silent; // accepts the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TMqttClient client;
    QSignalSpy up(&client, &TMqttClient::connected);
    QSignalSpy failed(&client, &TMqttClient::connect_failed);
    TMqttClient::TOptions options = local(silent.serverPort());
    // The peer never sends a CONNACK, so the 300 ms connect time-out must end the attempt with
    // connect_failed.
    options.connect_timeout_ms = 300;
    ASSERT_TRUE(client.connect_to_host(options));
    ASSERT_TRUE(wait_signal(failed));
    EXPECT_EQ(up.count(), 0);
    EXPECT_FALSE(client.is_connected());
}

TEST(MqttClientFailures, BadArgumentsAreRefusedAtOnce) {
    TMqttClient client;
    QSignalSpy failed(&client, &TMqttClient::connect_failed);
    // An empty host, port 0 and port 70000, which is above the 16-bit range, are each refused
    // through the return value with an error text.
    for (const TMqttClient::TOptions& options :
         {TMqttClient::TOptions{.host = QString()},
          TMqttClient::TOptions{.host = QStringLiteral("127.0.0.1"), .port = 0},
          TMqttClient::TOptions{.host = QStringLiteral("127.0.0.1"), .port = 70000}}) {
        QString error;
        EXPECT_FALSE(client.connect_to_host(options, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Running pending events shows that no connect_failed was queued for these refusals either.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 0);
}

// A QCoreApplication exists for the whole run, since the spies, timers and look-ups all rely on
// its event processing.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
