#pragma once
// The command line of the two services (the alarm service and the updater).

#include <QString>
#include <QStringList>

struct TCommandLine {
    enum Action { Run, Install, Uninstall };
    Action action = Run;
    bool silent = false; // "/silent", "--silent"
    QString program_dir; // "--program-dir DIR" (also "--program-dir=DIR"); empty: not given
    QString error;       // not empty: the arguments are not accepted
};

// args without the program name.
TCommandLine parse_command_line(const QStringList& args);
// main's arguments: the program's file name (for messages) and the arguments after it.
struct TProgramArgs {
    QString program;
    QStringList args;
};
TProgramArgs program_args(int argc, char** argv);
// Parses them; when they are not accepted, "<program>: <error>" and the usage (see
// command_line_usage) go to standard error and the result's error is set.
TCommandLine read_command_line(const TProgramArgs& a, const QString& runs);
// runs: what runs in the foreground without a switch ("the alarm service").
QString command_line_usage(const QString& program, const QString& runs);

// The program directory: --program-dir, else BVWINS_PROGRAM_DIR, else the directory of the
// executable; absolute, with a trailing '/'.
QString resolve_program_dir(const TCommandLine& cl, const QString& executable_dir);
// Empty when dir is an existing, writable directory; otherwise the reason.
QString check_program_dir(const QString& dir);
// The same for main: false after "<program>: <reason>" has gone to standard error.
bool program_dir_usable(const TProgramArgs& a, const QString& dir);
