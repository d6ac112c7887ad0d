#pragma once
// The work of one IPC line, done by the dispatcher's IPC branch in the main thread (the line
// itself, "queue IPC [...]", is logged by the dispatcher). The only request acted on is
// "send_sms": each such element of "actions" is logged and handed to the GSM modem.

#include "service/core/log_callback.h"

#include <QString>
#include <functional>

// Hands one SMS (number, text) to the GSM modem; false when no modem runs.
using TSendSMS = std::function<bool(const QString& dnr, const QString& text)>;

void ipc_handle_line(const QString& line, const TLogCallback& log, const TSendSMS& send_sms);
