#pragma once
// Drives tests/peers/tetra_radio.py (the radio stand-in) from a C++ test through QProcess: start it
// on the far end of a pseudo-terminal pair, send it lines, read what it received.

#include "tests/support/peer_process.h"

#include <QRegularExpression>

class RadioProcess {
public:
    // Opens the device; args as the stand-in takes them ("--silent", "AT+CTSP", ...).
    bool start(const QString& device, const QStringList& args = {}) {
        return peer_.start(QStringLiteral("tetra_radio.py"),
                           QStringList{QStringLiteral("--device"), device} + args);
    }

    // Writes the text (escapes \r \n \xNN) in one write and waits until it is done.
    bool send(const QString& escaped) { return peer_.command(QStringLiteral("SEND ") + escaped); }

    // Every byte the radio received so far, exactly.
    QByteArray received() {
        if (!peer_.command(QStringLiteral("DUMP")))
            return "<no answer>";
        const QStringList dumps = peer_.seen().filter(QRegularExpression(QStringLiteral("^DUMP( |$)")));
        const QString dump = dumps.isEmpty() ? QString() : dumps.last().mid(5);
        // the escapes of Python's unicode_escape over Latin-1 text
        QByteArray bytes;
        for (qsizetype i = 0; i < dump.size(); ++i) {
            if (dump[i] != u'\\' || i + 1 >= dump.size()) {
                bytes.append(static_cast<char>(dump[i].unicode()));
                continue;
            }
            const QChar e = dump[++i];
            if (e == u'r')
                bytes.append('\r');
            else if (e == u'n')
                bytes.append('\n');
            else if (e == u't')
                bytes.append('\t');
            else if (e == u'x') {
                bytes.append(static_cast<char>(dump.mid(i + 1, 2).toInt(nullptr, 16)));
                i += 2;
            } else
                bytes.append(static_cast<char>(e.unicode()));
        }
        return bytes;
    }

    // Waits until a reported line starts with prefix; it and the lines before it are consumed.
    bool waitFor(const QString& prefix, int timeoutMs = 20000) {
        return !peer_.waitFor(prefix, timeoutMs).isEmpty();
    }

private:
    PeerProcess peer_;
};
