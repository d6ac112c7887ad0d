#pragma once
// The systemd unit of one of our services: what it holds and its text.

#include <QString>
#include <QStringList>

struct TUnitSpec {
    QString service_name;        // unit name without ".service", e.g. "BVWinService"
    QString display_name;        // Description=, e.g. "Brevant-WinS"
    QString program_path;        // absolute path of the program that ExecStart= runs
    QString program_dir;         // absolute program directory, passed as --program-dir
    QStringList extra_args;      // further arguments after --program-dir
    QString user;                // User= when set; empty runs the service as root
    int restart_sec = 5;         // pause before systemd restarts a service that ended
    int start_timeout_sec = 300; // TimeoutStartSec=: the start migrates the database before READY=1

    QString unit_name() const { return service_name + QStringLiteral(".service"); }
};

namespace bv::systemd {

// Quotes one ExecStart= word the way systemd reads it back: words with blanks, quotes, backslashes or
// control characters are put in double quotes with C escapes; '%' is doubled and '$' written "$$" so
// that neither specifiers nor variables are expanded.
QString exec_quote(const QString& word);
// Escapes a value that systemd takes as it stands (Description=, WorkingDirectory=): '%' doubled.
QString escape_specifiers(const QString& value);
// True when a text can stand in a unit file (no line breaks or NUL characters).
bool unit_value_ok(const QString& value);

// The text of the unit file. Requires absolute program_path and program_dir.
QString unit_file_text(const TUnitSpec& unit_spec);

} // namespace bv::systemd
