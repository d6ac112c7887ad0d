#include "service/host/logging/logging_thread.h"

#include "common/logfile/log_format.h"
#include "common/platform/tsan_annotations.h"
#include "service/host/logging/delete_old_files.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

TLoggingThread::TLoggingThread(QObject* parent)
    : QThread(parent), Flast_hold_day_check(QDateTime::currentDateTime()) {}

TLoggingThread::~TLoggingThread() {
    stop();
}

void TLoggingThread::set_filedir(const QString& dir) {
    Floggingdir = dir;
    if (!Floggingdir.isEmpty() && !Floggingdir.endsWith(u'/'))
        Floggingdir += u'/';
}

void TLoggingThread::set_filename(const QString& name) {
    Floggingfile = name;
}
void TLoggingThread::set_hold_days(int days) {
    Fhold_days = days;
}
void TLoggingThread::set_echo_stderr(bool on) {
    echo_stderr_ = on;
}

void TLoggingThread::insert(const QString& text) {
    if (terminated_.load())
        return;
    FMessageQueue.put({text, QDateTime::currentDateTime()}); // refused once shut down
}

void TLoggingThread::stop() {
    terminated_.store(true);
    FMessageQueue.shutdown();
    const bool running = isRunning();
    if (running)
        wait();
    bv_happens_after(this); // the end of a run comes before what follows
    if (!running)
        write_out(); // never started: still write what was queued
}

QString TLoggingThread::log_file_name(const QDate& day) const {
    return daily_log_file(Floggingdir, Floggingfile, day);
}

QString TLoggingThread::format_line(const QDateTime& time, const QString& text) {
    return log_line(time, text);
}

void TLoggingThread::run() {
    while (!terminated_.load()) {
        // Wait for the first line of a round, or until the deletion of old files is due.
        if (auto first = FMessageQueue.take_for(ms_to_hold_day_check())) {
            write_out({format_line(first->Fdate, first->Ftext)});
            // Gather lines for the next pass (one file access per pass), but never keep
            // writers waiting on a full queue.
            FMessageQueue.wait_full(Fsleeptime);
        }
        hold_day_check();
    }
    write_out();
    bv_happens_before(this); // the end of the run comes before stop() returns
}

void TLoggingThread::write_out(QStringList lines) {
    while (auto item = FMessageQueue.try_take())
        lines << format_line(item->Fdate, item->Ftext);
    if (lines.isEmpty())
        return;
    QByteArray data;
    for (const QString& line : std::as_const(lines))
        data += line.toUtf8() + '\n';
    if (echo_stderr_) {
        std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), stderr);
        std::fflush(stderr);
    }
    // One level only: a missing parent leaves the directory missing and the lines are lost.
    QDir().mkdir(Floggingdir);
    const QString file = log_file_name(QDate::currentDate());
    QString reason;
    const bool written = append(file, data, reason);
    report_file_state(file, written, reason, lines.size());
}

// Written straight to the file (no buffer of QFile's in between), so that a failed write gives
// the system's own reason, a full disk "No space left on device".
bool TLoggingThread::append(const QString& file, const QByteArray& data, QString& reason) const {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        reason = f.errorString();
        return false;
    }
    const char* from = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(f.handle(), from, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = qt_error_string(n < 0 ? errno : ENOSPC);
            return false;
        }
        from += n;
        left -= n;
    }
    return true;
}

void TLoggingThread::report_file_state(const QString& file, bool written, const QString& reason,
                                       qsizetype lines) {
    QString note;
    if (!written) {
        lines_lost_ += lines;
        if (!file_failing_)
            note = QStringLiteral(
                       "!!! Logdatei [%1] kann nicht geschrieben werden [%2]: die Zeilen gehen verloren")
                       .arg(file, reason);
        file_failing_ = true;
    } else if (file_failing_) {
        note = QStringLiteral("Logdatei [%1] wird wieder geschrieben, %2 Zeilen verloren")
                   .arg(file)
                   .arg(lines_lost_);
        file_failing_ = false;
        lines_lost_ = 0;
    }
    if (note.isEmpty())
        return;
    const QByteArray bytes = format_line(QDateTime::currentDateTime(), note).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

int TLoggingThread::ms_to_hold_day_check() const {
    // Due once more than Fhold_check_minutes whole minutes have passed; a minute at the most, so
    // that a change of the clock is noticed in time.
    const qint64 due_ms = (qint64(Fhold_check_minutes) + 1) * 60 * 1000;
    const qint64 left = due_ms - Flast_hold_day_check.msecsTo(QDateTime::currentDateTime());
    return int(std::clamp<qint64>(left, 0, 60 * 1000));
}

void TLoggingThread::hold_day_check() {
    const QDateTime now = QDateTime::currentDateTime();
    if (Flast_hold_day_check.secsTo(now) / 60 <= Fhold_check_minutes)
        return;
    Flast_hold_day_check = now;
    // The thread's own lines are written straight away: it must never wait on its own queue.
    QStringList own{format_line(now, QStringLiteral("Delete_Old_Logfiles"))};
    const int count =
        delete_old_files(Floggingdir, QStringLiteral("*.log"), Fhold_days, now, [&](const QString& msg) {
            own << format_line(QDateTime::currentDateTime(),
                               QStringLiteral("!!! Error delete_old_files:[%1]").arg(msg));
        });
    if (count > 0)
        own << format_line(QDateTime::currentDateTime(), QStringLiteral("delete_old_files:[%1]").arg(count));
    write_out(own);
}
