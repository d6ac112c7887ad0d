#pragma once
// A real mosquitto broker for a test: its own config file and pid file in a temporary directory,
// listening on 127.0.0.1 on a free port, anonymous clients allowed, nothing persisted. It is
// ended by its pid when the object goes.
//
//   MosquittoBroker broker;
//   ASSERT_TRUE(broker.start()) << broker.error();
//   ... broker.port() ...

#include "tests/support/deadline.h"
#include "tests/support/free_port.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

class MosquittoBroker {
public:
    MosquittoBroker() = default;
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    // Starts the broker on a free port and waits until it accepts connections.
    bool start() {
        if (!dir_.isValid())
            return fail(QStringLiteral("no temporary directory"));
        for (int attempt = 0; attempt < 5 && !running(); ++attempt) {
            port_ = free_port();
            if (launch())
                return true;
            if (!error_.isEmpty())
                return false;
        }
        return fail(QStringLiteral("mosquitto does not listen"));
    }

    // A broker restart: stops it and starts it again on the same port (nothing is kept).
    bool restart() {
        stop();
        QDeadlineTimer deadline(test_deadline(10000));
        while (!deadline.hasExpired()) {
            if (launch())
                return true;
            if (!error_.isEmpty())
                return false;
            QThread::msleep(100);
        }
        return fail(QStringLiteral("mosquitto does not listen again on %1").arg(port_));
    }

    // Ends the broker by the pid in its pid file; a pid file that names another process than the
    // one started here is not trusted, and the started one is ended.
    void stop() {
        if (proc_.state() == QProcess::NotRunning)
            return;
        const qint64 started = proc_.processId();
        qint64 pid = started;
        QFile file(pid_file());
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 written = QString::fromLatin1(file.readAll()).trimmed().toLongLong(&ok);
            pid = ok && written == started ? written : started;
        }
        ::kill(pid_t(pid), SIGTERM);
        if (!proc_.waitForFinished(test_deadline(10000)))
            proc_.kill();
        proc_.waitForFinished(test_deadline(5000));
    }

    bool running() const { return proc_.state() == QProcess::Running; }
    quint16 port() const { return port_; }
    QString error() const { return error_; }
    QString log_text() const {
        QFile file(dir_.filePath(QStringLiteral("mosquitto.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    // The broker keeps the user it was started as (as root it would switch to "mosquitto", which
    // cannot write into the test's directory).
    static QString user_name() {
        const passwd* entry = ::getpwuid(::getuid());
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
    }

    QString pid_file() const { return dir_.filePath(QStringLiteral("mosquitto.pid")); }

    // One start on port_; true once it accepts connections. A failure to write or to start sets
    // error_; a broker that does not listen is stopped and error_ stays empty.
    bool launch() {
        const QString conf = dir_.filePath(QStringLiteral("mosquitto.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write ") + conf);
        file.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n"
                                  "pid_file %2\nlog_dest file %3\nlog_type all\nuser %4\n")
                       .arg(port_)
                       .arg(pid_file(), dir_.filePath(QStringLiteral("mosquitto.log")), user_name())
                       .toUtf8());
        file.close();
        QFile::remove(pid_file());
        proc_.setStandardErrorFile(dir_.filePath(QStringLiteral("mosquitto.stderr")));
        proc_.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf});
        if (!proc_.waitForStarted(test_deadline(5000)))
            return fail(QStringLiteral("mosquitto does not start: ") + proc_.errorString());
        if (wait_accepting())
            return true;
        stop();
        return false;
    }

    bool wait_accepting() {
        QDeadlineTimer deadline(test_deadline(10000));
        while (!deadline.hasExpired() && running()) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
            if (probe.waitForConnected(500) && QFile::exists(pid_file()))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    bool fail(const QString& message) {
        error_ = message;
        return false;
    }

    QTemporaryDir dir_;
    QProcess proc_;
    quint16 port_ = 0;
    QString error_;
};
