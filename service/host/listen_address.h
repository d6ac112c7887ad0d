#pragma once
// A server's listening address from its settings key `ip` ([telnet], [httpserver], [httptrigger]).

#include <QHostAddress>
#include <QString>

// The address the text names, trimmed; `fallback` when the text is empty or no IP address (a
// host name is not resolved). `malformed` tells the caller that a text was there but no address,
// which it logs with its section and its fallback.
QHostAddress listen_address(const QString& ip, const QHostAddress& fallback, bool& malformed);
