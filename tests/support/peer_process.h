#pragma once
// Runs one of the Python stand-ins of tests/peers/ through QProcess for a test: it reports
// "READY" when its device is open, answers each command on its standard input with "OK <word>"
// and ends on "QUIT". The reported lines are kept in order; waitFor consumes them up to the one
// it waits for.

#include "tests/support/deadline.h"

#include "bv_test_paths.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

class PeerProcess {
public:
    ~PeerProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("QUIT\n");
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Starts tests/peers/<script> with the arguments and waits for "READY".
    bool start(const QString& script, const QStringList& args) {
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments(QStringList{QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/") + script} + args);
        process_.start();
        return process_.waitForStarted(test_deadline(10000)) &&
               !waitFor(QStringLiteral("READY"), 10000).isEmpty();
    }

    // Writes one command line and waits until the stand-in has carried it out.
    bool command(const QString& line) {
        process_.write((line + u'\n').toUtf8());
        return !waitFor(QStringLiteral("OK ") + line.section(u' ', 0, 0).toUpper()).isEmpty();
    }

    // Waits until a reported line starts with prefix and returns it (empty when none came).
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
            // keeps the event loop running for an object under test in this thread
            QTest::qWait(20);
        }
    }

    // Every line reported so far, consumed or not.
    QStringList seen() {
        while (process_.canReadLine())
            seen_ << QString::fromUtf8(process_.readLine()).trimmed();
        return seen_;
    }

private:
    QProcess process_;
    QStringList seen_;
};
