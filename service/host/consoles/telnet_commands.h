#pragma once
// The telnet console's commands: one received line in, a block of reply lines out.
//
// The line is tested against every command in a fixed order (quit/exit, reload, status,
// debug, show keywords, trigger, sendsms, websocket) on a lower-case copy, so a line holding
// several keywords runs each of their commands; arguments are cut from the line as received.
// A line that runs no command answers "ERROR".

#include "service/host/consoles/telnet_console_host.h"

#include <QByteArray>
#include <QStringList>

class TTelnetCommands {
public:
    explicit TTelnetCommands(TTelnetConsoleHost& host) : host_(host) {}

    struct Reply {
        QStringList lines;
        bool close = false; // "quit" or "exit": close the connection, send nothing
    };

    Reply execute(const QString& line);

    // The "status" lines from the settings and the running threads.
    QStringList status_lines() const;

    // The reply's bytes: each line ended by CR LF, then one more CR LF.
    static QByteArray format(const QStringList& lines);

private:
    void debug(const QString& lower, QStringList& reply);
    void show_keywords(QStringList& reply);
    void sendsms(const QString& line, QStringList& reply);

    TTelnetConsoleHost& host_;
};
