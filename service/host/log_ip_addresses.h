#pragma once
// Logs the host's IPv4 addresses, one "IP [a.b.c.d]" line each.

#include <QString>
#include <functional>

void log_ip_addresses(const std::function<void(const QString&)>& log);
