/*
 * Installs or removes the program's systemd unit according to --install, --uninstall and --silent.
 * handle_install_switches returns -1 when neither action switch is given, and otherwise one of the
 * INSTALL_ codes. Installing checks the spec, that systemd is usable and that the unit directory
 * is writable, then writes the unit file and runs daemon-reload and enable. Uninstalling disables
 * the unit, removes its file and reloads. Each step stops at the first failure and returns its
 * code, and every message goes through a TInstallOutput, whose empty sinks print nothing.
 */
#include "common/systemd/unit_install.h"

#include "common/servicecontrol/systemctl_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace bv::systemd;

namespace {

// Time-out in milliseconds for every systemctl call, one minute each.
constexpr int kSystemctlTimeoutMs = 60000;

// An empty std::function would throw std::bad_function_call when called, so silent output can
// simply be a pair of empty sinks.
void say(const std::function<void(const QString&)>& sink, const QString& text) {
    if (sink) {
        sink(text);
    }
}

// Prefers systemctl's own error text. Without it, the first failed stage names the cause: a
// finished run with exit code 1 and no stderr gives "systemctl daemon-reload failed: exit code 1".
QString systemctl_failure(const QString& what, const TSystemctlResult& result) {
    QString detail = result.err.trimmed();
    if (detail.isEmpty()) {
        detail = !result.started    ? QStringLiteral("could not be run")
                 : !result.finished ? QStringLiteral("did not finish in time")
                                    : QStringLiteral("exit code %1").arg(result.exit_code);
    }
    return QStringLiteral("systemctl %1 failed: %2").arg(what, detail);
}

// systemctl must exist, and without a stand-in systemd must be running.
int check_systemd(const TInstallOutput& output) {
    if (systemctl_executable().isEmpty()) {
        say(output.error, QStringLiteral("%1 not found: this program needs systemd to run as a service")
                              .arg(systemctl_program()));
        return INSTALL_UNAVAILABLE;
    }
    // When systemctl is overridden the boot check is skipped; otherwise sd_booted() must be
    // positive, meaning the system was booted with systemd.
    if (!systemctl_overridden() && sd_booted() <= 0) {
        say(output.error, QStringLiteral("systemd is not running on this system: cannot install a service"));
        return INSTALL_UNAVAILABLE;
    }
    return INSTALL_OK;
}

// The unit directory must exist and be writable; writing there needs root on a normal system.
int check_unit_directory(const QString& dir, const TInstallOutput& output) {
    const QByteArray native = QFile::encodeName(dir);
    // Creating a file in a directory needs both write and search permission on that directory.
    if (::access(native.constData(), W_OK | X_OK) != 0) {
        // errno is saved at once, before say() or other calls can overwrite it.
        const int err = errno;
        // A missing path or a non-directory component means there is no unit directory here; any
        // other failure, such as EACCES, is reported as missing permission.
        if (err == ENOENT || err == ENOTDIR) {
            say(output.error, QStringLiteral("unit directory %1 does not exist").arg(dir));
            return INSTALL_UNAVAILABLE;
        }
        say(output.error, QStringLiteral("cannot write to %1: %2 (run as root, e.g. with sudo)")
                              .arg(dir, QString::fromLocal8Bit(std::strerror(err))));
        return INSTALL_NOPERM;
    }
    return INSTALL_OK;
}

int run_step(const QStringList& args, const QString& what, const TInstallOutput& output) {
    const TSystemctlResult result = run_systemctl(args, kSystemctlTimeoutMs);
    if (!result.ok()) {
        say(output.error, systemctl_failure(what, result));
        return INSTALL_SOFTWARE;
    }
    return INSTALL_OK;
}

// Runs before anything touches the system, so a bad spec returns INSTALL_USAGE with no side
// effects.
int check_unit_spec(const TUnitSpec& unit_spec, const TInstallOutput& output) {
    if (!valid_service_name(unit_spec.service_name)) {
        say(output.error, QStringLiteral("invalid service name \"%1\"").arg(unit_spec.service_name));
        return INSTALL_USAGE;
    }
    for (const QString& value :
         {unit_spec.program_path, unit_spec.program_dir, unit_spec.display_name, unit_spec.user}) {
        if (!unit_value_ok(value)) {
            say(output.error, QStringLiteral("a line break cannot stand in a unit file: \"%1\"").arg(value));
            return INSTALL_USAGE;
        }
    }
    for (const QString& arg : unit_spec.extra_args) {
        if (!unit_value_ok(arg)) {
            say(output.error, QStringLiteral("a line break cannot stand in a unit file: \"%1\"").arg(arg));
            return INSTALL_USAGE;
        }
    }
    if (!QDir::isAbsolutePath(unit_spec.program_path) || !QDir::isAbsolutePath(unit_spec.program_dir)) {
        say(output.error, QStringLiteral("program path and program directory must be absolute"));
        return INSTALL_USAGE;
    }
    return INSTALL_OK;
}

} // namespace

TInstallOutput TInstallOutput::console() {
    return {[](const QString& text) { std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData()); },
            [](const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }};
}

TInstallOutput TInstallOutput::silent() {
    return {};
}

// Each argument is compared case-insensitively with both the slash form and the double-dash form,
// so "/INSTALL" and "--install" both set install; other arguments are ignored.
TInstallSwitches parse_install_switches(const QStringList& args) {
    TInstallSwitches switches;
    for (const QString& arg : args) {
        const auto is = [&arg](const char* word) {
            const QString name = QString::fromLatin1(word);
            return arg.compare(QLatin1Char('/') + name, Qt::CaseInsensitive) == 0 ||
                   arg.compare(QLatin1String("--") + name, Qt::CaseInsensitive) == 0;
        };
        if (is("install")) {
            switches.install = true;
        } else if (is("uninstall")) {
            switches.uninstall = true;
        } else if (is("silent")) {
            switches.silent = true;
        }
    }
    return switches;
}

// The switches are parsed here only to pick console or silent output; the other overload parses
// them again.
int handle_install_switches(const QStringList& args, const TUnitSpec& unit_spec) {
    const TInstallSwitches switches = parse_install_switches(args);
    return handle_install_switches(args, unit_spec,
                                   switches.silent ? TInstallOutput::silent() : TInstallOutput::console());
}

int handle_install_switches(const QStringList& args, const TUnitSpec& unit_spec,
                            const TInstallOutput& output) {
    const TInstallSwitches switches = parse_install_switches(args);
    if (!switches.install && !switches.uninstall) {
        // -1 tells the caller that neither action switch was present.
        return -1;
    }
    // --silent overrides the output the caller passed.
    const TInstallOutput out = switches.silent ? TInstallOutput::silent() : output;
    if (switches.install && switches.uninstall) {
        say(out.error, QStringLiteral("give either --install or --uninstall, not both"));
        return INSTALL_USAGE;
    }
    return switches.install ? install_unit(unit_spec, out) : uninstall_unit(unit_spec, out);
}

int install_unit(const TUnitSpec& unit_spec, const TInstallOutput& output) {
    if (const int rc = check_unit_spec(unit_spec, output); rc != INSTALL_OK) {
        return rc;
    }
    if (const int rc = check_systemd(output); rc != INSTALL_OK) {
        return rc;
    }
    const QString dir = unit_directory();
    if (const int rc = check_unit_directory(dir, output); rc != INSTALL_OK) {
        return rc;
    }
    const QString path = QDir(dir).filePath(unit_spec.unit_name());
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed write
    // leaves an earlier unit file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(unit_file_text(unit_spec).toUtf8()) < 0 ||
        !file.commit()) {
        say(output.error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return INSTALL_CANTCREAT;
    }
    // Mode 0644: readable by everyone, writable by the owner.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    say(output.info, QStringLiteral("wrote %1").arg(path));

    // daemon-reload comes before enable so that systemd sees the new or changed unit file.
    if (const int rc = run_step({QStringLiteral("daemon-reload")}, QStringLiteral("daemon-reload"), output);
        rc != INSTALL_OK) {
        return rc;
    }
    // --no-ask-password makes systemctl fail instead of prompting when it lacks privilege.
    if (const int rc =
            run_step({QStringLiteral("--no-ask-password"), QStringLiteral("enable"), unit_spec.unit_name()},
                     QStringLiteral("enable ") + unit_spec.unit_name(), output);
        rc != INSTALL_OK) {
        return rc;
    }
    // The unit is enabled for later boots but not started here.
    say(output.info,
        QStringLiteral("service %1 (%2) installed and enabled; start it with: systemctl start %3")
            .arg(unit_spec.service_name, unit_spec.display_name, unit_spec.unit_name()));
    return INSTALL_OK;
}

// Only the service name is checked, since uninstalling uses no other value of the spec.
int uninstall_unit(const TUnitSpec& unit_spec, const TInstallOutput& output) {
    if (!valid_service_name(unit_spec.service_name)) {
        say(output.error, QStringLiteral("invalid service name \"%1\"").arg(unit_spec.service_name));
        return INSTALL_USAGE;
    }
    if (const int rc = check_systemd(output); rc != INSTALL_OK) {
        return rc;
    }
    const QString dir = unit_directory();
    const QString path = find_unit_file(dir, unit_spec.unit_name());
    // A missing unit file counts as success, so a repeated --uninstall returns INSTALL_OK.
    if (path.isEmpty()) {
        say(output.info, QStringLiteral("service %1 is not installed in %2: nothing to do")
                             .arg(unit_spec.service_name, dir));
        return INSTALL_OK;
    }
    // The writability check follows the lookup, so uninstalling an absent unit needs no write
    // permission.
    if (const int rc = check_unit_directory(dir, output); rc != INSTALL_OK) {
        return rc;
    }
    const QString unit = QFileInfo(path).fileName();
    if (const int rc = run_step({QStringLiteral("--no-ask-password"), QStringLiteral("disable"), unit},
                                QStringLiteral("disable ") + unit, output);
        rc != INSTALL_OK) {
        return rc;
    }
    // Reached only after a successful disable; a failed disable returns before the file is
    // touched.
    if (const int rc = ServiceAfterUninstall(unit_spec, output); rc != INSTALL_OK) {
        return rc;
    }
    say(output.info, QStringLiteral("service %1 uninstalled").arg(unit_spec.service_name));
    return INSTALL_OK;
}

int ServiceAfterUninstall(const TUnitSpec& unit_spec, const TInstallOutput& output) {
    // Looks the file up again; if it is already gone, only the reload runs.
    const QString path = find_unit_file(unit_directory(), unit_spec.unit_name());
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.remove()) {
            say(output.error, QStringLiteral("cannot remove %1: %2").arg(path, file.errorString()));
            return INSTALL_CANTCREAT;
        }
        say(output.info, QStringLiteral("removed %1").arg(path));
    }
    // The reload lets systemd drop the removed unit; if it fails, INSTALL_SOFTWARE is returned.
    return run_step({QStringLiteral("daemon-reload")}, QStringLiteral("daemon-reload"), output);
}
