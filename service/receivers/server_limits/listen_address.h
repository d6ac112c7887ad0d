#pragma once
// The address a server listens on, from its settings key `ip` (the status page, the HTTP trigger,
// the telnet console and the CULT servers): one rule, so that no server ever opens itself to every
// network by mistake.
//
// - An IP address is used as it stands.
// - A host name is resolved once, when the server starts: its first IPv4 address (its first
//   address when it has none).
// - An empty entry gives the server's own choice (`empty`: every address or 127.0.0.1).
// - Anything else (a name that does not resolve) gives 127.0.0.1 only, with a "!!" line.
//
// Resolving a name blocks: call it where the server starts, never in a thread that must answer.

#include <QHostAddress>
#include <QString>
#include <functional>

// key: how the log names the setting, as "[cult] ip2". log: takes the line of a resolved name
// and the "!!" line of an entry of no use.
QHostAddress listen_address(const QString& key, const QString& ip, const QHostAddress& empty,
                            const std::function<void(const QString&)>& log);
