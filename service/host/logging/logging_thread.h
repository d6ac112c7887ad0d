#pragma once
// The service log: writers queue lines (at most 10 wait, a writer blocks while it is full);
// one thread stamps nothing itself, appends the queued lines to the day's file
// <dir><prefix>-<yyyy-mm-dd>.log and deletes old log files every hour.
//
// A file that cannot be opened or written (a directory that cannot be written, a full disk) loses
// its lines; the first loss writes one line to standard error (the journal under systemd), and so
// does the first write that works again, with the number of lines lost in between.

#include "service/core/queues/blocking_queue.h"

#include <QDateTime>
#include <QString>
#include <QThread>
#include <atomic>

// One queued line with the time of its creation.
struct TLoggingQueueObject {
    QString Ftext;
    QDateTime Fdate;
};

class TLoggingThread : public QThread {
    Q_OBJECT
public:
    static constexpr int queue_capacity = 10;

    explicit TLoggingThread(QObject* parent = nullptr);
    ~TLoggingThread() override; // ends and waits for the thread when it still runs

    // Set before start().
    void set_filedir(const QString& dir); // a trailing '/' is added when missing
    void set_filename(const QString& name);
    void set_hold_days(int days);
    void set_echo_stderr(bool on); // every written line also goes to standard error

    // Queues one line stamped now. Blocks while 10 lines wait; drops the line once the
    // thread has been told to stop. Safe from every thread.
    void insert(const QString& text);

    // Tells the thread to end, writes out what is queued and waits for it. Lines inserted
    // afterwards are dropped. Safe to call more than once.
    void stop();

    // The file that lines of the given day go to.
    QString log_file_name(const QDate& day) const;
    // "hh:nn:ss:zzz text"
    static QString format_line(const QDateTime& time, const QString& text);

protected:
    void run() override;

private:
    void write_out(QStringList extra = {});
    // Appends to the day's file; false with the reason when the bytes did not all get there.
    bool append(const QString& file, const QByteArray& data, QString& reason) const;
    // Tells standard error when writing to the file fails and when it works again.
    void report_file_state(const QString& file, bool written, const QString& reason, qsizetype lines);
    void hold_day_check();
    // How long the loop may wait for a line before the deletion of old files is due.
    int ms_to_hold_day_check() const;

    QString Floggingdir;
    QString Floggingfile;
    int Fhold_days = 30;
    int Fhold_check_minutes = 60;
    int Fsleeptime = 120;
    QDateTime Flast_hold_day_check;
    bool echo_stderr_ = false;
    bool file_failing_ = false; // the last write to the file failed
    qint64 lines_lost_ = 0;     // since the failure began
    std::atomic<bool> terminated_{false};
    TBlockingQueue<TLoggingQueueObject> FMessageQueue{queue_capacity};
};
