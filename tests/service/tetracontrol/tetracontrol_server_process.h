#pragma once
// Drives tests/peers/tetracontrol_server (the stand-in of the radio control program's live feed)
// through QProcess: start it, learn its port, send it commands and wait for the lines it reports,
// while the test's event loop keeps running.

#include "tests/support/deadline.h"

#include "bv_test_paths.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class TetraControlServerProcess {
public:
    bool start(quint16 port = 0) {
        QStringList args;
        if (port)
            args << QStringLiteral("--port") << QString::number(port);
        process_.start(QStringLiteral(BVWINS_BINARY_DIR "/tests/peers/tetracontrol_server"), args);
        if (!process_.waitForStarted(test_deadline(30000)))
            return false;
        QDeadlineTimer deadline(test_deadline(30000));
        while (lines_.isEmpty() && !deadline.hasExpired())
            pump(20);
        bool ok = false;
        port_ = lines_.isEmpty() ? 0 : static_cast<quint16>(lines_.takeFirst().toUInt(&ok));
        return ok && port_ != 0;
    }
    ~TetraControlServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("QUIT\n");
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    quint16 port() const { return port_; }

    bool command(const QString& line) {
        process_.write((line + u'\n').toUtf8());
        return waitFor(QStringLiteral("OK ") + line.section(u' ', 0, 0).toUpper());
    }
    // Waits until a reported line starts with prefix; it and the lines before it are consumed.
    bool waitFor(const QString& prefix, int timeoutMs = 15000) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        do {
            pump(20);
            for (qsizetype i = 0; i < lines_.size(); ++i) {
                if (lines_.at(i).startsWith(prefix)) {
                    seen_ << lines_.mid(0, i + 1);
                    lines_.remove(0, i + 1);
                    return true;
                }
            }
        } while (!deadline.hasExpired());
        return false;
    }
    // Every line reported so far.
    QStringList allLines() {
        pump(0);
        return seen_ + lines_;
    }

private:
    void pump(int waitMs) {
        if (waitMs > 0)
            QTest::qWait(waitMs);
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    quint16 port_ = 0;
    QStringList lines_;
    QStringList seen_;
};
