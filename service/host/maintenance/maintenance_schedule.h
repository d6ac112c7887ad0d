#pragma once
// When a periodic maintenance task is due: once its last run plus its period is not after now.

#include <QDateTime>

// True when last + period_seconds is not after now. A last run that never happened (the zero
// date-time or an invalid one) is always due.
bool maintenance_due(const QDateTime& last, qint64 period_seconds, const QDateTime& now);

// The zero date-time (30 Dec 1899, local): "never", which makes a task due at the first tick.
QDateTime maintenance_zero_time();
