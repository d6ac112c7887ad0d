#pragma once
// The form of every program's text log: daily files "<prefix>-<yyyy-mm-dd>.log", one line per
// event, stamped "hh:nn:ss:zzz".

#include <QDate>
#include <QDateTime>
#include <QString>

// "<dir><prefix>-<yyyy-mm-dd>.log"; without a prefix "<dir><yyyy-mm-dd>.log". dir ends with '/'.
inline QString daily_log_file(const QString& dir, const QString& prefix, const QDate& day) {
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    return prefix.isEmpty() ? dir + date + QStringLiteral(".log")
                            : dir + prefix + QLatin1Char('-') + date + QStringLiteral(".log");
}

// "hh:nn:ss:zzz text" (24-hour clock), without a line end.
inline QString log_line(const QDateTime& time, const QString& text) {
    return time.toString(QStringLiteral("HH:mm:ss:zzz")) + QLatin1Char(' ') + text;
}
