#pragma once
// Drives tests/peers/decoder_server.py (the decoder program stand-in) from a C++ test through
// QProcess: start it, learn its port, send it commands and wait for the lines it reports.

#include "tests/support/deadline.h"
#include <QDeadlineTimer>

#include "bv_test_paths.h"
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <utility>

class DecoderServerProcess {
public:
    // `peer`: another stand-in of tests/peers/ that speaks the same way (its port first, then
    // event lines; commands answered "OK <COMMAND>").
    explicit DecoderServerProcess(QString peer = QStringLiteral("decoder_server.py"))
        : m_peer(std::move(peer)) {}

    // Starts the stand-in with its arguments ("--kind", "poc32", ...); false when it gave no port.
    bool start(const QStringList& args, quint16 port = 0) {
        QStringList all{QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/") + m_peer};
        all << args;
        if (port)
            all << QStringLiteral("--port") << QString::number(port);
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments(all);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(test_deadline(30000)))
            return false;
        const QString first = nextLine(test_deadline(30000));
        bool ok = false;
        m_port = static_cast<quint16>(first.toUInt(&ok));
        return ok && m_port != 0;
    }

    ~DecoderServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("QUIT\n");
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }

    quint16 port() const { return m_port; }

    // Sends a command and waits for its "OK" (lines reported meanwhile are kept).
    bool command(const QString& line) {
        m_process.write((line + u'\n').toUtf8());
        const QString word = line.section(u' ', 0, 0).toUpper();
        return waitFor(QStringLiteral("OK ") + word, 10000);
    }

    // Waits until a reported line starts with `prefix`; it and the lines before it are consumed.
    bool waitFor(const QString& prefix, int timeoutMs = 15000) {
        QDeadlineTimer deadline(test_deadline(timeoutMs));
        while (!deadline.hasExpired()) {
            for (qsizetype i = 0; i < m_lines.size(); ++i) {
                if (m_lines.at(i).startsWith(prefix)) {
                    m_seen << m_lines.mid(0, i + 1);
                    m_lines.remove(0, i + 1);
                    return true;
                }
            }
            pump(50);
        }
        return false;
    }

    // Every line reported so far, consumed or not.
    QStringList allLines() {
        pump(0);
        return m_seen + m_lines;
    }

private:
    QString nextLine(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (m_lines.isEmpty() && !deadline.hasExpired())
            pump(50);
        return m_lines.isEmpty() ? QString() : m_lines.takeFirst();
    }

    void pump(int waitMs) {
        // Let the clients under test run while the stand-in is waited for.
        if (waitMs > 0)
            QTest::qWait(waitMs);
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QString m_peer;
    QProcess m_process;
    quint16 m_port = 0;
    QStringList m_lines;
    QStringList m_seen;
};
