#pragma once

#include <QString>

// Administration log: "admin-<yyyy-mm-dd>.log" in the subdirectory "log" of the program directory.
// All three programs carry it; the schema runner writes its failed statements there.

// Sets the program directory whose "log" subdirectory receives the administration log.
// Until it is called, the directory of the running executable is used.
void set_admin_log_dir(const QString& programDir);

// Sets the log directory itself, exactly as the administration program's "[logging] dir" gives it:
// it ends with its separator (nothing adds one) and only its last level is created when missing,
// so a directory whose parent is missing loses its lines silently. An empty text returns to the
// program directory's "log".
void set_admin_log_path(const QString& dir);

// The log directory currently in use, with its trailing separator.
QString admin_log_dir();

// Appends "hh:mm:ss:zzz <line>" to today's administration log. Creates the directory (see above)
// and the file when missing. Every input or output error is swallowed; the caller never sees a failure.
void writelogdir(const QString& line);
