#pragma once

#include <QString>

// Copies the SQLite database `source` to `target` through SQLite's online backup: a consistent
// snapshot of the database as its connections see it, including changes still in the WAL file,
// while other connections keep using it. The copy is written under a temporary name beside target
// and renamed over it only when complete, so target is never a torn file. On failure error (when
// given) receives the reason and target is left as it was.
bool sqlite_backup_file(const QString& source, const QString& target, QString* error = nullptr);
