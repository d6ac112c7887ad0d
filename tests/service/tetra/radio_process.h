#pragma once
// Drives tests/peers/tetra_radio.py (the radio stand-in) from a C++ test through QProcess: start it
// on the far end of a pseudo-terminal pair, send it lines, read what it received.

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class RadioProcess {
public:
    ~RadioProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("QUIT\n");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Opens the device; args as the stand-in takes them ("--silent", "AT+CTSP", ...).
    bool start(const QString& device, const QStringList& args = {}) {
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments(QStringList{QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/tetra_radio.py"),
                                          QStringLiteral("--device"), device} +
                              args);
        process_.start();
        return process_.waitForStarted(test_deadline(10000)) && waitFor(QStringLiteral("READY"), 10000);
    }

    // Writes the text (escapes \r \n \xNN) in one write and waits until it is done.
    bool send(const QString& escaped) {
        process_.write((QStringLiteral("SEND ") + escaped + u'\n').toUtf8());
        return waitFor(QStringLiteral("OK SEND"));
    }

    // Every byte the radio received so far, exactly.
    QByteArray received() {
        process_.write("DUMP\n");
        if (!waitFor(QStringLiteral("DUMP")))
            return "<no answer>";
        const QString dump = seen_.last().mid(5);
        waitFor(QStringLiteral("OK DUMP"));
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
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        while (true) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                seen_ << line;
                if (line.startsWith(prefix))
                    return true;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return false;
            // keeps the event loop running for a radio under test in this thread
            QTest::qWait(20);
        }
    }

private:
    QProcess process_;
    QStringList seen_;
};
