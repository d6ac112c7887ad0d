#pragma once
// Drives tests/peers/gsm_modem.py (the modem stand-in) from a C++ test through QProcess: start it
// on the far end of a pseudo-terminal pair, make it send bytes or change how it answers AT+CMGS,
// and wait for what it reports (commands received, SMS decoded).

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class ModemProcess {
public:
    ~ModemProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("QUIT\n");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    bool start(const QString& device) {
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments({QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/gsm_modem.py"),
                               QStringLiteral("--device"), device});
        process_.start();
        return process_.waitForStarted(test_deadline(10000)) && !waitFor(QStringLiteral("READY"), 10000).isEmpty();
    }

    // Writes the text (escapes \r \n \xNN) to the device.
    bool send(const QString& escaped) { return command(QStringLiteral("SEND ") + escaped); }
    // How AT+CMGS is answered from now on: "ok", "error" or "silent".
    bool cmgs(const QString& mode) { return command(QStringLiteral("CMGS ") + mode); }

    // Waits until a reported line starts with prefix; returns it (empty when none came). It and
    // the lines before it are consumed.
    QString waitFor(const QString& prefix, int timeoutMs = 20000) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        while (true) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                seen_ << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
                return {};
            QTest::qWait(20);
        }
    }

    // Every line reported so far (consumed or not).
    QStringList seen() {
        while (process_.canReadLine())
            seen_ << QString::fromUtf8(process_.readLine()).trimmed();
        return seen_;
    }

private:
    bool command(const QString& line) {
        const QString word = line.section(u' ', 0, 0);
        process_.write((line + u'\n').toUtf8());
        return !waitFor(QStringLiteral("OK ") + word).isEmpty();
    }

    QProcess process_;
    QStringList seen_;
};
