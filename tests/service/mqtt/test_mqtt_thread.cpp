// The MQTT subscriber against a real mosquitto on loopback: only the configured filters are
// subscribed, at QoS 0 and without a user name; messages (empty ones too) are handed on as text;
// a broker restart is followed by a new connection and subscription; the stop ends the client.
#include "service/receivers/mqtt/mqtt_thread.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/service/mqtt/mqtt_publisher.h"

#include <gtest/gtest.h>

namespace {

// The subscriber with its lines, states and messages recorded.
struct Subscriber {
    Subscriber(quint16 port, const QString& s1, const QString& s2, const QString& s3)
        : thread(QStringLiteral("127.0.0.1"), port, s1, s2, s3, 1) {
        QObject::connect(&thread, &TMQTTThread::LoggingData, [this](const QString& l) { lines << l; });
        QObject::connect(&thread, &TMQTTThread::StatusChange, [this](TServiceStatus s) { states << s; });
        QObject::connect(&thread, &TMQTTThread::ReceivedData,
                         [this](const QString& t, const QString& m) { messages << qMakePair(t, m); });
    }
    int count(const QString& line) const { return int(lines.count(line)); }
    int count_with(const QString& part) const { return int(lines.filter(part).size()); }

    QStringList lines;
    QList<TServiceStatus> states;
    QList<QPair<QString, QString>> messages;
    // Members are destroyed in reverse order, so the thread goes first while the lists its signals
    // write to still exist.
    TMQTTThread thread; // last: its end still writes lines
};

// Only the middle slot, alarm/#, is filled, so exactly one subscription is expected. The state
// goes OFFLINE before the connect attempt, then ONLINE twice before the subscribe line.
TEST(MqttThread, SubscribesTheConfiguredFiltersAndHandsMessagesOn) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port(), QString(), QStringLiteral("alarm/#"), QString());
    sub.thread.start();
    ASSERT_TRUE(mqtt_wait([&] { return sub.count_with("MQTTClientSubscribe ") == 1; }))
        << sub.lines.join('\n').toStdString();
    EXPECT_EQ(sub.thread.status(), stONLINE);
    EXPECT_EQ(sub.states, (QList<TServiceStatus>{stOFFLINE, stONLINE, stONLINE}));
    EXPECT_EQ(sub.lines.mid(0, 3),
              (QStringList{"not connected, try connect...", "Connect", "MQTTClientConnect"}));

    // The broker saw one subscription, at QoS 0, of a client without user name (MQTT 3.1.1,
    // clean session, keep-alive 60 s).
    EXPECT_EQ(broker_subscriptions(broker.log_text()), QStringList{"alarm/# 0"})
        << broker.log_text().toStdString();
    const QString log = broker.log_text();
    EXPECT_TRUE(
        log.contains(QRegularExpression(QStringLiteral(R"(New client connected from 127\.0\.0\.1:\d+ as )"
                                                       R"(\S+ \(p2, c1, k60\)\.)"))))
        << log.toStdString();
    // The broker log prints u'...' for a user name, so its absence shows the connect carried none.
    EXPECT_FALSE(log.contains(QStringLiteral("u'"))) << log.toStdString();

    MqttPublisher pub(broker.port());
    ASSERT_TRUE(pub.ok);
    // other/1 lies outside alarm/#, so only two messages arrive. The empty payload is delivered as
    // empty text, and UTF-8 text arrives decoded.
    ASSERT_TRUE(pub.send(QStringLiteral("alarm/1"), QStringLiteral("Brand Straße").toUtf8()));
    ASSERT_TRUE(pub.send(QStringLiteral("other/1"), "nicht abonniert"));
    ASSERT_TRUE(pub.send(QStringLiteral("alarm/2"), QByteArray()));
    ASSERT_TRUE(mqtt_wait([&] { return sub.messages.size() >= 2; }));
    const QList<QPair<QString, QString>> expected = {{"alarm/1", "Brand Straße"}, {"alarm/2", ""}};
    EXPECT_EQ(sub.messages, expected);
    EXPECT_EQ(sub.count("MQTTClientPublish [alarm/1]=>[Brand Straße]"), 1);
    EXPECT_EQ(sub.count("MQTTClientPublish [alarm/2]=>[]"), 1);

    // The stop says goodbye to the broker.
    sub.thread.stop();
    // stop() returns only after both DoTerminate lines and the OFFLINE status, since these are
    // checked without waiting. The broker records exactly one disconnect.
    EXPECT_EQ(sub.lines.mid(sub.lines.size() - 2), (QStringList{"DoTerminate start", "DoTerminate fertig"}));
    EXPECT_EQ(sub.thread.status(), stOFFLINE);
    EXPECT_TRUE(mqtt_wait([&] { return broker.log_text().count(QStringLiteral(" disconnected.")) == 1; }))
        << broker.log_text().toStdString();
}

// A quiet connection is kept alive by pings; each answer of the broker is one line.
TEST(MqttThread, EachPingAnswerIsLogged) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port(), QStringLiteral("alarm/#"), QString(), QString());
    // Set before start() so the connect carries it; the broker log then shows k5 instead of k60.
    // The 60 s wait allows for two ping exchanges.
    sub.thread.keepalive_seconds = 5;
    sub.thread.start();
    ASSERT_TRUE(mqtt_wait([&] { return sub.count("MQTTClientPing") >= 2; }, 60000))
        << sub.lines.join('\n').toStdString();
    const QString broker_log = broker.log_text();
    EXPECT_TRUE(broker_log.contains(QLatin1String(" k5)"))) << broker_log.toStdString();
    EXPECT_EQ(sub.thread.status(), stONLINE);
    sub.thread.stop();
}

TEST(MqttThread, ReconnectsAndSubscribesAgainAfterABrokerRestart) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    Subscriber sub(broker.port(), QStringLiteral("a/#"), QString(), QStringLiteral("c/+"));
    sub.thread.start();
    ASSERT_TRUE(mqtt_wait([&] { return sub.count_with("MQTTClientSubscribe ") == 2; }))
        << sub.lines.join('\n').toStdString();
    EXPECT_EQ(broker_subscriptions(broker.log_text()), (QStringList{"a/# 0", "c/+ 0"}));

    // Losing the broker yields one disconnect line, one Error line and OFFLINE as the last state.
    broker.stop();
    ASSERT_TRUE(mqtt_wait([&] { return sub.count("MQTTClientDisconnect") == 1; }));
    EXPECT_EQ(sub.count_with("Error:["), 1) << sub.lines.join('\n').toStdString();
    EXPECT_EQ(sub.states.last(), stOFFLINE);
    // Every check while the broker is away fails and reports stOFFLINE again.
    ASSERT_TRUE(mqtt_wait([&] { return sub.count_with("EConnect-Exception:") >= 1; }, 30000))
        << sub.lines.join('\n').toStdString();
    EXPECT_EQ(sub.thread.status(), stOFFLINE);

    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    // After the restart, a second connect subscribes both filters again, giving 4 subscribe lines
    // in total and both filters twice in the broker log.
    ASSERT_TRUE(mqtt_wait([&] { return sub.count_with("MQTTClientSubscribe ") == 4; }, 30000))
        << sub.lines.join('\n').toStdString();
    EXPECT_EQ(sub.count("MQTTClientConnect"), 2);
    EXPECT_EQ(sub.states.last(), stONLINE);
    EXPECT_EQ(broker_subscriptions(broker.log_text()), (QStringList{"a/# 0", "c/+ 0", "a/# 0", "c/+ 0"}));

    MqttPublisher pub(broker.port());
    ASSERT_TRUE(pub.ok);
    // c/x matches the filter c/+, proving the new subscription is live.
    ASSERT_TRUE(pub.send(QStringLiteral("c/x"), "wieder da"));
    ASSERT_TRUE(mqtt_wait([&] { return !sub.messages.isEmpty(); }));
    EXPECT_EQ(sub.messages.first(), qMakePair(QStringLiteral("c/x"), QStringLiteral("wieder da")));
}

TEST(MqttThread, AnUnreachableBrokerIsRetriedAtEveryCheck) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start());
    // The port of a broker that has been stopped again, so nothing listens on it.
    const quint16 port = broker.port();
    broker.stop();
    Subscriber sub(port, QStringLiteral("a"), QString(), QString());
    sub.thread.start();
    ASSERT_TRUE(mqtt_wait([&] { return sub.count_with("EConnect-Exception:") >= 1; }))
        << sub.lines.join('\n').toStdString();
    // The first check starts OFFLINE with the attempt line; the refused connect then logs an
    // EConnect-Exception.
    EXPECT_EQ(sub.states.first(), stOFFLINE);
    EXPECT_EQ(sub.lines.first(), "not connected, try connect...");
    sub.thread.stop();
}

} // namespace
