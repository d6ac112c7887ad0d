#pragma once
// A pseudo-terminal pair made by socat for the tests of serial users: the program under test
// opens one end (for example DIR/com7), a stand-in or the test the other (DIR/radio7).
//
//   SocatPair pair(dir.path() + "/com7", dir.path() + "/radio7");
//   ASSERT_TRUE(pair.start());

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

class SocatPair {
public:
    SocatPair(QString near_end, QString far_end) : near_(std::move(near_end)), far_(std::move(far_end)) {}
    ~SocatPair() { stop(); }
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;

    // Starts socat and waits until both links exist.
    bool start() {
        process_.setProgram(QStringLiteral("socat"));
        process_.setArguments(
            {QStringLiteral("pty,raw,echo=0,link=") + near_, QStringLiteral("pty,raw,echo=0,link=") + far_});
        process_.start();
        if (!process_.waitForStarted(test_deadline(10000)))
            return false;
        QDeadlineTimer deadline(test_deadline(10000));
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(near_) && QFileInfo::exists(far_))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    // Ends socat: both ends are gone, the links removed.
    void stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(test_deadline(5000))) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    const QString& nearEnd() const { return near_; }
    const QString& farEnd() const { return far_; }

private:
    QString near_;
    QString far_;
    QProcess process_;
};
