#pragma once
// The telnet command console: an operator's plain-text console. On connect it sends its login
// message and an empty line; each line received after that is one command (TTelnetCommands),
// answered with its reply lines, each ended by CR LF, and an empty line. At most 5 connections,
// each served in a thread of its own where its commands run. No authentication (it is off unless
// the operator switches it on): whoever reaches it raises alarms and sends SMS, so it listens on
// 127.0.0.1 unless the operator names another address ([telnet] ip). A connection that has sent
// nothing for the idle limit (10 minutes) is closed.

#include "common/constants/service_status.h"
#include "service/host/consoles/line_server.h"
#include "service/host/consoles/telnet_console_host.h"

#include <chrono>
#include <functional>
#include <memory>

class TTelnetServer {
public:
    static constexpr int max_connections = 5;
    static constexpr qsizetype max_line = 64 * 1024;
    static constexpr std::chrono::milliseconds default_idle_limit{10 * 60'000};

    // status_change (may be empty) hears stONLINE on every connect and stNOTHING on every
    // disconnect.
    TTelnetServer(quint16 port, const QString& login_message, std::unique_ptr<TTelnetConsoleHost> host,
                  std::function<void(TServiceStatus)> status_change,
                  std::chrono::milliseconds idle_limit = default_idle_limit,
                  const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));

    // Starts listening; throws std::runtime_error with the reason when it cannot.
    void Activate();
    // Stops listening and ends every connection.
    void Deactivate();
    bool Active() const { return server_.listening(); }
    quint16 port() const { return server_.port(); }

    TTelnetConsoleHost& host() { return *host_; }
    const QString& login_message() const { return login_message_; }
    void status_change(TServiceStatus status) const;

private:
    QString login_message_;
    std::unique_ptr<TTelnetConsoleHost> host_;
    std::function<void(TServiceStatus)> status_change_;
    TLineServer server_;
};

// Removes telnet option negotiation (IAC sequences) and NUL bytes from a received line.
QByteArray strip_telnet_controls(const QByteArray& line);
