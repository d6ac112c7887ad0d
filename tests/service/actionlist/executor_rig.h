#pragma once
// An action-list executor for a test: its log lines collected, waits for lines with a deadline.

#include "service/forwarding/actionlist/actionlist_thread.h"
#include "tests/support/deadline.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>

class ExecutorRig {
public:
    explicit ExecutorRig(int debuglevel = 1) : thread(dir.path() + QLatin1Char('/')) {
        thread.Fdebuglevel.store(debuglevel);
        thread.set_LoggingData([this](const QString& text) {
            std::lock_guard lock(mutex_);
            lines_ << text;
        });
        thread.start();
    }
    // The thread's last line ("Destroy") comes after the rig's list is gone: it is not collected.
    ~ExecutorRig() {
        thread.stop();
        thread.set_LoggingData({});
    }

    void insert(int typ, const QString& parameter, const QString& text = {}, const PAlarmData& record = {}) {
        thread.insertitem(typ, parameter, text, record);
    }

    QStringList lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int count(const QString& part) const { return int(lines().filter(part).size()); }
    // Waits until at least n lines contain `part` (events of this thread are processed meanwhile).
    bool wait_count(const QString& part, int n = 1, int timeout_ms = 30000) const {
        QDeadlineTimer deadline(test_deadline(timeout_ms));
        while (count(part) < n) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return true;
    }
    // The lines from the first containing `from` on.
    QStringList lines_from(const QString& from) const {
        const QStringList all = lines();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i].contains(from))
                return all.mid(i);
        return {};
    }

    QTemporaryDir dir;
    TActionListThread thread;

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};
