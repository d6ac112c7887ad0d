#pragma once
// Runs the systemctl program and maps service names to unit names.
//
// The program is `systemctl` from PATH unless BVWINS_SYSTEMCTL names another one (tests use a
// stand-in script); the unit directory is /etc/systemd/system unless BVWINS_UNIT_DIR names another.
// Both are read at every call so that a process can switch them (tests do).

#include <QString>
#include <QStringList>

namespace bv::systemd {

inline constexpr const char* kSystemctlEnv = "BVWINS_SYSTEMCTL";
inline constexpr const char* kUnitDirEnv = "BVWINS_UNIT_DIR";
inline constexpr const char* kDefaultUnitDir = "/etc/systemd/system";

// Outcome of one systemctl run.
struct TSystemctlResult {
    bool started = false;  // the program could be started at all
    bool finished = false; // it ended within the time-out (else it was killed)
    int exit_code = -1;    // its exit code when it ended normally, else -1
    QString out;           // standard output
    QString err;           // standard error

    bool ok() const { return started && finished && exit_code == 0; }
};

// The systemctl program to run: $BVWINS_SYSTEMCTL when set, else "systemctl".
QString systemctl_program();
// True when BVWINS_SYSTEMCTL is set (a stand-in or a chosen program).
bool systemctl_overridden();
// Absolute path of the systemctl program when it exists and is executable, else empty.
QString systemctl_executable();

// The unit directory into which units are installed: $BVWINS_UNIT_DIR or /etc/systemd/system.
QString unit_directory();
// Directories searched for an existing unit file: the unit directory alone when BVWINS_UNIT_DIR is set,
// else the unit directory followed by systemd's other system unit directories.
QStringList unit_search_directories();

// Runs systemctl with the arguments (no shell is involved). The time-out bounds the whole run; a
// program that outlives it is killed. Never throws.
TSystemctlResult run_systemctl(const QStringList& args, int timeout_ms);

// A service name that may be handed to systemctl: not empty, no leading '-', no '/', no control
// characters or blanks.
bool valid_service_name(const QString& service);

// Unit name of a service: the unit file in the search directories whose name equals
// <service>.service without regard to case ("bvwinservice" -> "BVWinService.service"); without such a
// file the name as given plus ".service". A name that already ends in ".service" gets no second one.
QString unit_name_for_service(const QString& service);

// Path of the unit file of a service in the unit directory, found without regard to case; empty when
// there is none.
QString find_unit_file(const QString& directory, const QString& unit_name);

// True for the names that mean this computer: empty, ".", "localhost", 127.0.0.1, ::1 and the host
// name (without regard to case).
bool is_local_machine(const QString& machine);

} // namespace bv::systemd
