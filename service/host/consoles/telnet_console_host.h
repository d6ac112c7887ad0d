#pragma once
// What the telnet command console needs of the service. The service implements it
// (TServiceConsoleHost); tests give their own. Every call comes from a console connection's
// thread, so each must be safe there.

#include "service/core/settings/service_settings.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <memory>

// Threads and servers whose state the "status" reply shows.
enum class TConsoleFeature {
    FMS32,
    POC32,
    Monitord,
    IOW,
    HTTPServer,
    Soundcard0,
    Soundcard1,
    Soundcard2,
    Soundcard3,
};

// Where a feature's server listens: the address as bound and its port; while it cannot listen, the
// address it tries and port 0; a null address when no server of the feature runs.
struct TListenPoint {
    QHostAddress address;
    quint16 port = 0;
};

class TTelnetConsoleHost {
public:
    virtual ~TTelnetConsoleHost() = default;

    // The service's current settings.
    virtual std::shared_ptr<const TServiceSettings> settings() const = 0;
    // Re-reads konfig.ini into the service's settings (the debug level too).
    virtual void reload() = 0;
    virtual int debug_level() const = 0;
    virtual void set_debug_level(int level) = 0;
    virtual void log(const QString& text) = 0;
    // Whether the thread or server of a feature runs now.
    virtual bool runs(TConsoleFeature feature) const = 0;
    // Where the server of a feature listens (HTTPServer; the other features have none).
    virtual TListenPoint listen_point(TConsoleFeature feature) const = 0;
    // IDENTIFIER of every row of table telnet, in the order of the identifiers.
    virtual QStringList telnet_identifiers() = 0;
    // The "trigger" text (what follows "trigger "), raised as a telnet alarm.
    virtual void telnet_trigger(const QString& text) = 0;
    // The built-in SDS sample, fed after "trigger tcptest".
    virtual void telnet_tcptest() = 0;
    // Hands an SMS to the GSM modem; false when no modem runs.
    virtual bool send_sms(const QString& dnr, const QString& text) = 0;
    // As if a cloud WebSocket event with this identifier had arrived.
    virtual void update_websocket_identifier(const QString& identifier) = 0;
};
