#pragma once
// Drives tests/peers/gsm_modem.py (the modem stand-in) on the far end of a pseudo-terminal pair:
// make it send bytes or change how it answers AT+CMGS, and wait for what it reports (commands
// received, SMS decoded).

#include "tests/support/peer_process.h"

class ModemProcess : public PeerProcess {
public:
    bool start(const QString& device) {
        return PeerProcess::start(QStringLiteral("gsm_modem.py"), {QStringLiteral("--device"), device});
    }
    // Writes the text (escapes \r \n \xNN) to the device.
    bool send(const QString& escaped) { return command(QStringLiteral("SEND ") + escaped); }
    // How AT+CMGS is answered from now on: "ok", "error" or "silent".
    bool cmgs(const QString& mode) { return command(QStringLiteral("CMGS ") + mode); }
};
