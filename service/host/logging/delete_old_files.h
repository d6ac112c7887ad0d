#pragma once
// Deletion of old files of one directory, used for the log files and the recordings.

#include <QDateTime>
#include <QString>
#include <functional>

// Deletes every file of dir matching pattern (e.g. "*.log") whose last-write time lies days
// (fractional) or more before now. Directories and empty files stay. A file that cannot be
// deleted is reported to on_error with a message and the walk goes on. Returns the number of
// files it tried to delete.
int delete_old_files(const QString& dir, const QString& pattern, double days, const QDateTime& now,
                     const std::function<void(const QString& message)>& on_error = {});
