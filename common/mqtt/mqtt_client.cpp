/*
 * Implements the MQTT client as a small state machine (Idle, Resolving, Connecting, Connected)
 * driven from the owner's thread. connect_to_host either resolves the broker's name with QHostInfo
 * or goes straight to start_connect, which creates the mosquitto handle, registers the static
 * callbacks and starts the library's network thread. The callbacks run in that thread and only
 * queue lambdas into the owner's thread, where handle_connect, handle_disconnect and the signal
 * emitters check state_ before acting. One single-shot timer bounds both the look-up and the wait
 * for the broker's acknowledgement.
 */
#include "common/mqtt/mqtt_client.h"
#include "common/mqtt/mqtt_library.h"
#include "common/platform/tsan_annotations.h"

#include <mosquitto.h>

#include <algorithm>
#include <cstring>

namespace {

QString library_error(int rc) {
    return QString::fromUtf8(mosquitto_strerror(rc));
}

// Runs fn in the thread of `client`; dropped when the client is deleted first.
template <class F> void hand_over(QObject* client, F fn) {
    QMetaObject::invokeMethod(client, bv_handed_over(std::move(fn)), Qt::QueuedConnection);
}

// False, with the reason in `error` when one is wanted.
bool refused(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

TMqttClient::TMqttClient(QObject* parent) : QObject(parent) {
    mqtt_library_init();
    // One timer serves both phases; the state at the time-out picks the message, and a time-out in
    // any other state does nothing.
    connect_timer_.setSingleShot(true);
    connect(&connect_timer_, &QTimer::timeout, this, [this] {
        if (state_ == State::Resolving)
            fail_connect(QStringLiteral("host %1 not resolved in time").arg(options_.host));
        else if (state_ == State::Connecting)
            fail_connect(QStringLiteral("no acknowledgement of the broker in time"));
    });
}

TMqttClient::~TMqttClient() {
    // A running look-up is cancelled; the loop gets DISCONNECT before it is stopped, since
    // stopping without force waits for the loop to end.
    if (state_ == State::Resolving)
        abort_lookup();
    if (mosq_) {
        if (loop_running_) {
            mosquitto_disconnect(mosq_);
            stop_loop();
        }
        mosquitto_destroy(mosq_);
    }
}

bool TMqttClient::connect_to_host(const TOptions& options, QString* error) {
    const auto refuse = [error](const QString& message) { return refused(error, message); };
    // Any state other than Idle refuses, so a second attempt cannot overwrite a running one.
    if (state_ != State::Idle)
        return refuse(QStringLiteral("already connected or connecting"));
    if (options.host.isEmpty())
        return refuse(QStringLiteral("no host"));
    if (options.port < 1 || options.port > 65535)
        return refuse(QStringLiteral("invalid port %1").arg(options.port));

    options_ = options;
    const QHostAddress literal(options.host);
    if (!literal.isNull())
        return start_connect(literal.toString(), error);
    // A name: resolved without holding up this thread, then connected to the address found.
    state_ = State::Resolving;
    // A time-out of 0 or less starts a zero-interval timer, which fires on the next pass of the
    // event loop.
    connect_timer_.start(options.lookup_timeout_ms > 0 ? options.lookup_timeout_ms : 0);
    lookup_host(options.host);
    return true;
}

void TMqttClient::lookup_host(const QString& name) {
    lookup_id_ = QHostInfo::lookupHost(name, this, [this](const QHostInfo& info) { host_found(info); });
}

void TMqttClient::abort_lookup() {
    if (lookup_id_ >= 0)
        QHostInfo::abortHostLookup(lookup_id_);
    lookup_id_ = -1;
}

void TMqttClient::host_found(const QHostInfo& info) {
    // An answer arriving after a time-out, an abort or disconnect_from_host finds another state
    // and is ignored.
    if (state_ != State::Resolving)
        return;
    lookup_id_ = -1;
    connect_timer_.stop();
    // Idle again before start_connect, so a failure there leaves the client ready for a new
    // attempt.
    state_ = State::Idle;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        emit connect_failed(QStringLiteral("host %1 not found: %2").arg(options_.host, info.errorString()));
        return;
    }
    // An IPv4 address first: brokers on small stations often listen on IPv4 only.
    const QList<QHostAddress> found = info.addresses();
    const auto v4 = std::find_if(found.begin(), found.end(), [](const QHostAddress& a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    QString error;
    if (!start_connect((v4 != found.end() ? *v4 : found.constFirst()).toString(), &error))
        emit connect_failed(error);
}

bool TMqttClient::start_connect(const QString& address, QString* error) {
    const auto refuse = [error](const QString& message) { return refused(error, message); };
    const TOptions& options = options_;
    // A handle left from an earlier attempt is freed before a new one is made.
    if (mosq_) {
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
    }
    const QByteArray id = options.client_id.toUtf8();
    // `this` is the user data each callback receives as `self`; true asks for a clean session.
    mosq_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!mosq_)
        return refuse(QStringLiteral("mosquitto_new failed"));
    mosquitto_connect_callback_set(mosq_, &TMqttClient::on_connect);
    mosquitto_disconnect_callback_set(mosq_, &TMqttClient::on_disconnect);
    mosquitto_publish_callback_set(mosq_, &TMqttClient::on_publish);
    mosquitto_subscribe_callback_set(mosq_, &TMqttClient::on_subscribe);
    mosquitto_message_callback_set(mosq_, &TMqttClient::on_message);
    mosquitto_log_callback_set(mosq_, &TMqttClient::on_log);
    if (!options.username.isEmpty()) {
        const QByteArray user = options.username.toUtf8();
        const QByteArray password = options.password.toUtf8();
        // An empty password is passed as null, so a username can be sent alone.
        mosquitto_username_pw_set(mosq_, user.constData(),
                                  password.isEmpty() ? nullptr : password.constData());
    }

    const QByteArray host = address.toUtf8();
    int rc = mosquitto_connect_async(mosq_, host.constData(), options.port, options.keepalive_seconds);
    // For a system error the message names the host and port instead of giving the library's text.
    if (rc != MOSQ_ERR_SUCCESS)
        return refuse(rc == MOSQ_ERR_ERRNO
                          ? QStringLiteral("connection to %1:%2 failed").arg(options.host).arg(options.port)
                          : library_error(rc));
    rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS)
        return refuse(library_error(rc));
    // Connecting is set only once the loop runs, so a failure above leaves state_ unchanged.
    loop_running_ = true;
    state_ = State::Connecting;
    connect_timer_.start(options.connect_timeout_ms > 0 ? options.connect_timeout_ms : 0);
    return true;
}

int TMqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain,
                         QString* error) {
    // Only a Connected client sends; in any other state the call returns -1 at once.
    if (state_ != State::Connected) {
        if (error)
            *error = QStringLiteral("not connected");
        return -1;
    }
    int mid = 0;
    const QByteArray topic_bytes = topic.toUtf8();
    const int rc = mosquitto_publish(mosq_, &mid, topic_bytes.constData(), int(payload.size()),
                                     payload.constData(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (error)
            *error = library_error(rc);
        return -1;
    }
    return mid;
}

int TMqttClient::subscribe(const QString& topic, int qos, QString* error) {
    if (state_ != State::Connected) {
        if (error)
            *error = QStringLiteral("not connected");
        return -1;
    }
    int mid = 0;
    const QByteArray topic_bytes = topic.toUtf8();
    const int rc = mosquitto_subscribe(mosq_, &mid, topic_bytes.constData(), qos);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (error)
            *error = library_error(rc);
        return -1;
    }
    return mid;
}

QString TMqttClient::reason_text(int reason) {
    return library_error(reason);
}

void TMqttClient::disconnect_from_host() {
    connect_timer_.stop();
    if (state_ == State::Resolving) {
        abort_lookup();
        state_ = State::Idle;
        return;
    }
    if (!mosq_ || !loop_running_)
        return;
    // Connected stays set here: the handed-over disconnect callback then stops the loop and emits
    // disconnected(0).
    if (state_ == State::Connected) {
        // The network loop sends DISCONNECT and ends; `disconnected` follows from it.
        mosquitto_disconnect(mosq_);
        return;
    }
    // During Connecting the attempt ends at once; setting Idle first makes the late connect and
    // disconnect callbacks be ignored.
    state_ = State::Idle;
    mosquitto_disconnect(mosq_);
    stop_loop();
}

void TMqttClient::stop_loop() {
    if (!loop_running_)
        return;
    // Not forced: waits for the network thread to end, which needs the preceding
    // mosquitto_disconnect.
    mosquitto_loop_stop(mosq_, false);
    loop_running_ = false;
}

void TMqttClient::fail_connect(const QString& message) {
    connect_timer_.stop();
    if (state_ == State::Resolving)
        abort_lookup();
    // Idle before disconnecting, so the disconnect callback this causes finds no attempt and emits
    // nothing.
    state_ = State::Idle;
    if (mosq_)
        mosquitto_disconnect(mosq_);
    stop_loop();
    emit connect_failed(message);
}

void TMqttClient::handle_connect(int rc) {
    if (state_ != State::Connecting)
        return;
    // A non-zero rc is the broker's refusal carried in its acknowledgement.
    if (rc != 0) {
        fail_connect(QString::fromUtf8(mosquitto_connack_string(rc)));
        return;
    }
    connect_timer_.stop();
    state_ = State::Connected;
    emit connected();
}

void TMqttClient::handle_disconnect(int rc) {
    // A connection closed before its acknowledgement counts as a failed attempt, not as a
    // disconnection.
    if (state_ == State::Connecting) {
        fail_connect(rc == MOSQ_ERR_SUCCESS ? QStringLiteral("connection closed") : library_error(rc));
        return;
    }
    if (state_ != State::Connected)
        return;
    state_ = State::Idle;
    if (rc == MOSQ_ERR_SUCCESS)
        stop_loop(); // asked for: the network loop has ended
    else {
        // Lost: the library would connect again on its own; this client leaves that to its user.
        mosquitto_disconnect(mosq_);
        stop_loop();
    }
    emit disconnected(rc);
}

void TMqttClient::on_connect(mosquitto*, void* self, int rc) {
    auto* client = static_cast<TMqttClient*>(self);
    hand_over(client, [client, rc] { client->handle_connect(rc); });
}

void TMqttClient::on_disconnect(mosquitto*, void* self, int rc) {
    auto* client = static_cast<TMqttClient*>(self);
    hand_over(client, [client, rc] { client->handle_disconnect(rc); });
}

void TMqttClient::on_publish(mosquitto*, void* self, int mid) {
    auto* client = static_cast<TMqttClient*>(self);
    hand_over(client, [client, mid] {
        // Events that arrive after the connection ended are dropped by this state check in the
        // owner's thread.
        if (client->state_ == State::Connected)
            emit client->published(mid);
    });
}

void TMqttClient::on_subscribe(mosquitto*, void* self, int mid, int, const int*) {
    auto* client = static_cast<TMqttClient*>(self);
    hand_over(client, [client, mid] {
        if (client->state_ == State::Connected)
            emit client->subscribed(mid);
    });
}

void TMqttClient::on_message(mosquitto*, void* self, const mosquitto_message* message) {
    auto* client = static_cast<TMqttClient*>(self);
    // The message belongs to the library only during the callback, so topic and payload are copied
    // here, in the network thread.
    QString topic = QString::fromUtf8(message->topic);
    QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    hand_over(client, [client, topic = std::move(topic), payload = std::move(payload)] {
        if (client->state_ == State::Connected)
            emit client->message_received(topic, payload);
    });
}

void TMqttClient::on_log(mosquitto*, void* self, int level, const char* text) {
    // The library reports a ping's answer only in its debug log: "Client <id> received PINGRESP".
    if (level != MOSQ_LOG_DEBUG || !text || !std::strstr(text, "received PINGRESP"))
        return;
    auto* client = static_cast<TMqttClient*>(self);
    hand_over(client, [client] {
        if (client->state_ == State::Connected)
            emit client->ping_answered();
    });
}
