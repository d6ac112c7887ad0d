#pragma once
// The address a server listens on, from its settings key `ip` (the status page, the HTTP trigger,
// the telnet console and the CULT servers): one rule, so that no server ever opens itself to every
// network by mistake.
//
// - An IP address is used as it stands.
// - A host name is resolved: its first IPv4 address (its first address when it has none). A
//   server that retries its listening resolves a name that did not resolve again at each retry
//   (`unresolved` tells it so).
// - An empty entry gives the server's own choice (`empty`: every address or 127.0.0.1).
// - Anything else (a name that does not resolve) gives 127.0.0.1 only, with a "!!" line.
//
// Resolving a name blocks: call it where the server starts or retries, never in a thread that
// must answer.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

// A name's addresses; empty when it does not resolve. Empty as an argument: the system's resolver.
using THostResolver = std::function<QList<QHostAddress>(const QString& name)>;

// key: how the log names the setting, as "[cult] ip2". log: takes the line of a resolved name
// and the "!!" line of an entry of no use. unresolved (when given): set to whether the entry is a
// name that did not resolve (the address is then 127.0.0.1).
QHostAddress listen_address(const QString& key, const QString& ip, const QHostAddress& empty,
                            const std::function<void(const QString&)>& log, bool* unresolved = nullptr,
                            const THostResolver& resolve = {});
