#pragma once
// The POC32 decoder stand-in's side of the tests that run the alarm service on a program directory
// the administration program filled: a telegram line and the wait until the service takes them.

#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/service_process.h"

#include <QDateTime>
#include <QString>

// The stand-in command that sends one POC32 telegram now.
inline QString poc32_send(const QString& ric, const QString& sub, const QString& text) {
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return QStringLiteral("SEND %1\\t0\\t0\\t%2\\tA\\t%3\\t%4\\r\\n").arg(time, ric, sub, text);
}

// The POC32 client drops what arrives in its first moments after it connected: a RIC without a
// row probes until the service takes telegrams. False when it never did.
inline bool poc32_wait_until_taken(DecoderServerProcess& poc32, const ServiceProcess& svc) {
    for (int probe = 0; probe < 30; ++probe) {
        if (!poc32.command(
                poc32_send(QStringLiteral("0000042"), QStringLiteral("a"), QStringLiteral("Probe"))))
            return false;
        if (svc.waitForLog(QStringLiteral("RIC [0000042|a] nicht im System gefunden"), 1000))
            return true;
    }
    return false;
}
