/*
 * Serves the telnet console on top of a line server. Each accepted connection gets a
 * TelnetSession, which holds its own TTelnetCommands built on the server's shared host. For each
 * received line, the session strips telnet negotiation, runs the line as a command and returns the
 * formatted reply. Connects and disconnects go to the server's status callback, and errors go to
 * the host's log. The options handed to the line server take their connection and line limits from
 * TTelnetServer and log accept errors and refused connections.
 */
#include "service/host/consoles/telnet_server.h"

#include "common/text/log_safe.h"
#include "service/host/consoles/telnet_commands.h"
#include "service/receivers/server_limits/refused_connections.h"

namespace {

class TelnetSession : public TLineSession {
public:
    explicit TelnetSession(TTelnetServer& server) : server_(server), commands_(server.host()) {}

    QByteArray connected() override {
        server_.status_change(stONLINE);
        return TTelnetCommands::format({server_.login_message()});
    }

    // A reply that asks to close sets close and sends nothing, so any lines in that reply are
    // dropped. Any other reply is formatted and sent.
    QByteArray line(const QByteArray& bytes, bool& close) override {
        const TTelnetCommands::Reply reply =
            commands_.execute(QString::fromUtf8(strip_telnet_controls(bytes)));
        if (reply.close) {
            close = true;
            return {};
        }
        return TTelnetCommands::format(reply.lines);
    }

    void disconnected() override { server_.status_change(stNOTHING); }

    void failure(const QString& message) override {
        server_.host().log(QStringLiteral("!!! TelnetServerExecute [%1]").arg(log_safe(message)));
    }

    void socket_error(const QString& message) override {
        server_.host().log(QStringLiteral("Telnet-Exception:[%1]").arg(log_safe(message)));
    }

private:
    TTelnetServer& server_;
    TTelnetCommands commands_;
};

// The callbacks keep the raw host pointer. TTelnetServer owns the host in host_, which is declared
// before server_, so the host is destroyed after the line server that calls these callbacks.
TLineServerOptions telnet_options(const QHostAddress& address, quint16 port,
                                  std::chrono::milliseconds idle_limit, TTelnetConsoleHost* host) {
    TLineServerOptions o;
    o.address = address;
    o.port = port;
    o.max_connections = TTelnetServer::max_connections;
    o.max_line = TTelnetServer::max_line;
    o.idle_limit = idle_limit;
    o.name = QStringLiteral("telnet console");
    o.accept_error = [host](const QString& message) {
        host->log(QStringLiteral("Telnet-Listen-Exception [%1]").arg(log_safe(message)));
    };
    o.refused = [host](int count) {
        host->log(
            refused_connections_line(QStringLiteral("Telnet-Server"), count, TTelnetServer::max_connections));
    };
    return o;
}

// Telnet protocol bytes: interpret-as-command, sub-negotiation begin and end, and the range WILL
// (251) through DONT (254), which also covers WONT and DO.
constexpr unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;

} // namespace

// Walks the line once and copies plain bytes. NUL is checked only at a copy position, so bytes
// skipped inside a sequence are never tested. Example: 'a' IAC WILL 1 'b' gives "ab". An IAC as
// the last byte is dropped. A sequence cut short at the end of the line ends the walk.
QByteArray strip_telnet_controls(const QByteArray& line) {
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        if (c == 0)
            continue;
        if (c != IAC) {
            out.append(char(c));
            continue;
        }
        if (i + 1 >= line.size())
            break;
        const auto cmd = static_cast<unsigned char>(line.at(i + 1));
        if (cmd == IAC) { // an escaped 255
            out.append(char(IAC));
            ++i;
        } else if (cmd >= WILL && cmd <= DONT) {
            // Together with the loop's ++i this skips three bytes: IAC, the verb and the option.
            i += 2;             // IAC WILL/WONT/DO/DONT option
        } else if (cmd == SB) { // sub-negotiation up to IAC SE
            qsizetype j = i + 2;
            while (j + 1 < line.size() && !(static_cast<unsigned char>(line.at(j)) == IAC &&
                                            static_cast<unsigned char>(line.at(j + 1)) == SE))
                ++j;
            // i lands on SE, and the loop's ++i steps past it. Example: IAC SB 24 0 IAC SE 'x'
            // stops with j at 4, sets i to 5 and keeps "x". Without SE, j stops at the last byte,
            // so everything after IAC SB is dropped.
            i = j + 1;
        } else {
            // Any other command, such as IAC NOP, takes two bytes.
            ++i; // a two-byte command
        }
    }
    return out;
}

// host_ is initialised before server_ because of the member order. This matters because
// telnet_options reads host_.get() while server_ is constructed. The session factory captures
// this, so each session refers back to this server.
TTelnetServer::TTelnetServer(quint16 port, const QString& login_message,
                             std::unique_ptr<TTelnetConsoleHost> host,
                             std::function<void(TServiceStatus)> status_change,
                             std::chrono::milliseconds idle_limit, const QHostAddress& address)
    : login_message_(login_message), host_(std::move(host)), status_change_(std::move(status_change)),
      server_(telnet_options(address, port, idle_limit, host_.get()),
              [this] { return std::make_unique<TelnetSession>(*this); }) {}

void TTelnetServer::Activate() {
    server_.listen();
}

void TTelnetServer::Deactivate() {
    server_.close();
}

// status_change_ may be empty; the call is then skipped.
void TTelnetServer::status_change(TServiceStatus status) const {
    if (status_change_)
        status_change_(status);
}
