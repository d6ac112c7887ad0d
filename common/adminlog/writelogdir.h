#pragma once

#include <QString>

// Administration log: "admin-<yyyy-mm-dd>.log" in the subdirectory "log" of the program directory.
// All three programs carry it; the schema runner writes its failed statements there.

// Sets the program directory whose "log" subdirectory receives the administration log.
// Until it is called, the directory of the running executable is used.
void set_admin_log_dir(const QString& programDir);

// The log directory currently in use, with its trailing separator.
QString admin_log_dir();

// Appends "hh:mm:ss:zzz <line>" to today's administration log. Creates the directory and the file
// when missing. Every input or output error is swallowed; the caller never sees a failure.
void writelogdir(const QString& line);
