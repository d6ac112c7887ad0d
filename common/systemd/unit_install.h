#pragma once
// Installing and removing a program's systemd unit: the switches "/install" and "/uninstall" (also
// "--install", "--uninstall"; "/silent" or "--silent" suppresses every message).
//
// Install writes <unit directory>/<name>.service, then runs `systemctl daemon-reload` and
// `systemctl enable <name>.service`; it does not start the service. Uninstall runs `systemctl disable`,
// removes the unit file (ServiceAfterUninstall) and reloads systemd; it does not stop a running service.
// Exit codes follow <sysexits.h>.

#include "common/systemd/unit_file.h"

#include <QString>
#include <QStringList>

#include <functional>

// Exit codes of the install switches.
enum TInstallExit : int {
    INSTALL_OK = 0,
    INSTALL_USAGE = 64,       // EX_USAGE: both switches, or an unusable program path
    INSTALL_UNAVAILABLE = 69, // EX_UNAVAILABLE: no systemctl, or systemd is not running
    INSTALL_SOFTWARE = 70,    // EX_SOFTWARE: systemctl refused daemon-reload, enable or disable
    INSTALL_CANTCREAT = 73,   // EX_CANTCREAT: the unit file could not be written or removed
    INSTALL_NOPERM = 77,      // EX_NOPERM: the unit directory is not writable (not run as root)
};

// Where the install routines put their messages. The default prints to stdout and stderr.
struct TInstallOutput {
    std::function<void(const QString&)> info;
    std::function<void(const QString&)> error;

    static TInstallOutput console();
    static TInstallOutput silent();
};

// The command-line switches that were given.
struct TInstallSwitches {
    bool install = false;
    bool uninstall = false;
    bool silent = false;
};
TInstallSwitches parse_install_switches(const QStringList& args);

// Runs the install or uninstall that the arguments ask for. Returns -1 when neither switch was given
// (the program goes on with its normal run), otherwise the exit code for the program.
int handle_install_switches(const QStringList& args, const TUnitSpec& unit_spec);
int handle_install_switches(const QStringList& args, const TUnitSpec& unit_spec,
                            const TInstallOutput& output);

int install_unit(const TUnitSpec& unit_spec, const TInstallOutput& output);
int uninstall_unit(const TUnitSpec& unit_spec, const TInstallOutput& output);

// The clean-up after the unit was disabled: removes its unit file (found without regard to case) and
// reloads systemd. Returns an exit code.
int ServiceAfterUninstall(const TUnitSpec& unit_spec, const TInstallOutput& output);
