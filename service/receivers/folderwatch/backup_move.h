#pragma once
// Moves a file into another folder without ever replacing a file there.

#include <QString>

// Moves `from` to `to` unless `to` exists; across file systems the file is copied beside `to`,
// linked to `to` without replacing, then the copy's name and `from` are removed. False (and
// nothing at `to` changed) when `to` exists or the move fails; `error` then names the reason.
bool move_no_replace(const QString& from, const QString& to, QString* error = nullptr);
