#pragma once
// The express-alarm memory: telegrams to group addresses (pocsag rows of mode 1) are remembered
// for [expressalarm] ttl seconds without alarming; the next telegram to a text address (mode 2)
// alarms every remembered group with its text, and the memory is then emptied.
//
// Used in the main thread only (the POCSAG search and the forwarding); it has no lock. Every
// operation takes the current time, the time-to-live and the debug level from its caller, and
// writes its lines through the log callback.

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// One remembered group address.
class TExpressAlarmObject {
public:
    TExpressAlarmObject(int Aricid, const QString& Aric, const QString& Asub, const QDateTime& Auhrzeit)
        : ricid(Aricid), ric(Aric), sub(Asub), uhrzeit(Auhrzeit) {}
    int ricid = 0;     // ID of the pocsag row of the group address
    QString ric;       // at most 7 characters
    QString sub;       // 1 character
    QDateTime uhrzeit; // time of the group telegram
};

class TExpressAlarmList {
public:
    using Log = std::function<void(const QString&)>;

    explicit TExpressAlarmList(Log log = {}) : log_(std::move(log)) {}
    void set_log(Log log) { log_ = std::move(log); }

    // Remembers one group address: drops the entries older than ttl, replaces an entry of the
    // same row, appends the new one.
    void add(int ricid, const QString& ric, const QString& sub, const QDateTime& uhrzeit, int ttl_seconds,
             const QDateTime& now, int debuglevel);
    // Drops the entries whose time lies more than ttl_seconds before now.
    void check_old_data(int ttl_seconds, const QDateTime& now, int debuglevel);
    // Drops every entry.
    void empty(int debuglevel);

    int count() const { return static_cast<int>(entries_.size()); }
    const std::vector<TExpressAlarmObject>& entries() const { return entries_; }

private:
    void log(const QString& text) const {
        if (log_)
            log_(text);
    }

    Log log_;
    std::vector<TExpressAlarmObject> entries_;
};
