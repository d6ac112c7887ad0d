#pragma once
// One MQTT client over libmosquitto. The object belongs to the thread that created it, and that
// thread runs an event loop: the library's network loop runs in a thread of its own, and every
// event of the broker (acknowledged connection, publication written, subscription granted,
// message received, connection ended) is handed into the owner's thread and emitted there as a
// signal. Calls come from the owner's thread only.
//
//   TMqttClient client;
//   connect(&client, &TMqttClient::connected, ...);
//   connect(&client, &TMqttClient::connect_failed, ...);
//   client.connect_to_host({.host = "127.0.0.1", .port = 1883});
//
// A broker given by name is looked up asynchronously (QHostInfo) and the connection goes to the
// address found: the owner's thread never waits for a resolver.
//
// Deleting the client ends its connection and its network loop; no signal follows.

#include <QByteArray>
#include <QHostInfo>
#include <QObject>
#include <QString>
#include <QTimer>

struct mosquitto;
struct mosquitto_message;

class TMqttClient : public QObject {
    Q_OBJECT
public:
    struct TOptions {
        QString host;
        int port = 1883;
        QString client_id{}; // empty: the library chooses one and the session is clean
        QString username{};  // empty: no authentication
        QString password{};
        int keepalive_seconds = 60;
        int connect_timeout_ms = 3000; // until the broker acknowledges the connection
        int lookup_timeout_ms = 30000; // until the broker's name is resolved
    };

    explicit TMqttClient(QObject* parent = nullptr);
    ~TMqttClient() override;
    TMqttClient(const TMqttClient&) = delete;
    TMqttClient& operator=(const TMqttClient&) = delete;

    // Starts connecting (plain TCP). The outcome arrives as `connected` or `connect_failed`
    // (name not found, refused, unreachable, no acknowledgement within the time-out). False, with
    // the reason in `error`, when the attempt cannot even start; no signal follows then.
    bool connect_to_host(const TOptions& options, QString* error = nullptr);
    bool is_connected() const { return state_ == State::Connected; }
    // An attempt has started (the look-up of the name included) and has not yet ended in
    // `connected` or `connect_failed`.
    bool is_connecting() const { return state_ == State::Resolving || state_ == State::Connecting; }

    // Sends a message; the message id (`published` reports it once written), or -1 with the
    // reason in `error`.
    int publish(const QString& topic, const QByteArray& payload, int qos = 0, bool retain = false,
                QString* error = nullptr);
    // Subscribes to a topic filter; the message id (`subscribed` reports it), or -1.
    int subscribe(const QString& topic, int qos = 0, QString* error = nullptr);

    // The library's text for a reason of `disconnected` or an error code.
    static QString reason_text(int reason);

    // Ends the connection cleanly (DISCONNECT to the broker); `disconnected` (0) follows when a
    // connection was up. Ends a connection attempt at once, without a signal.
    void disconnect_from_host();

signals:
    void connected();
    void connect_failed(const QString& message);
    // The connection ended: 0 when asked for, else the library's reason.
    void disconnected(int reason);
    void published(int mid);
    void subscribed(int mid);
    void message_received(const QString& topic, const QByteArray& payload);
    // The broker answered a keep-alive ping (PINGRESP).
    void ping_answered();

protected:
    // Starts the asynchronous look-up of the broker's name; the answer goes to host_found.
    // Replaceable for tests that stand in for the resolver.
    virtual void lookup_host(const QString& name);
    virtual void abort_lookup();
    void host_found(const QHostInfo& info);

private:
    enum class State { Idle, Resolving, Connecting, Connected };

    bool start_connect(const QString& address, QString* error);
    // Library callbacks (network thread): each hands the event into the owner's thread.
    static void on_connect(mosquitto*, void* self, int rc);
    static void on_disconnect(mosquitto*, void* self, int rc);
    static void on_publish(mosquitto*, void* self, int mid);
    static void on_subscribe(mosquitto*, void* self, int mid, int qos_count, const int* granted);
    static void on_message(mosquitto*, void* self, const mosquitto_message* message);
    static void on_log(mosquitto*, void* self, int level, const char* text);

    void handle_connect(int rc);
    void handle_disconnect(int rc);
    void fail_connect(const QString& message);
    void stop_loop();

    mosquitto* mosq_ = nullptr;
    bool loop_running_ = false;
    State state_ = State::Idle;
    TOptions options_;
    int lookup_id_ = -1;
    QTimer connect_timer_;
};
