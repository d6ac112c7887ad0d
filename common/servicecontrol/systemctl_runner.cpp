/*
 * Wraps the systemctl command and the lookup of unit files for the service-control routines. The
 * program and the unit directory are read from the environment at every call; without those
 * variables they fall back to systemctl on PATH and /etc/systemd/system. unit_name_for_service
 * walks unit_search_directories and uses find_unit_file to match a file name without regard to
 * case, so the returned unit name keeps the file's own spelling. run_systemctl starts the program
 * directly through QProcess and collects its exit code and output.
 */
#include "common/servicecontrol/systemctl_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QStandardPaths>

namespace bv::systemd {

QString systemctl_program() {
    const QString env = qEnvironmentVariable(kSystemctlEnv);
    return env.isEmpty() ? QStringLiteral("systemctl") : env;
}

bool systemctl_overridden() {
    return !qEnvironmentVariable(kSystemctlEnv).isEmpty();
}

QString systemctl_executable() {
    const QString program = systemctl_program();
    // A name with a slash is a path and is checked as it stands, while a bare name is looked up on
    // PATH. Either way, a missing or non-executable program gives an empty string.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString unit_directory() {
    const QString env = qEnvironmentVariable(kUnitDirEnv);
    return env.isEmpty() ? QString::fromLatin1(kDefaultUnitDir) : env;
}

QStringList unit_search_directories() {
    QStringList dirs{unit_directory()};
    // When the directory is overridden it is searched alone, so it is never mixed with the units
    // installed on the system.
    if (qEnvironmentVariable(kUnitDirEnv).isEmpty()) {
        dirs << QStringLiteral("/run/systemd/system") << QStringLiteral("/usr/local/lib/systemd/system")
             << QStringLiteral("/usr/lib/systemd/system") << QStringLiteral("/lib/systemd/system");
    }
    return dirs;
}

TSystemctlResult run_systemctl(const QStringList& args, int timeout_ms) {
    TSystemctlResult result;
    QProcess process;
    process.setProgram(systemctl_program());
    process.setArguments(args);
    // Standard input is the null device, so a systemctl that reads input gets end-of-file instead
    // of blocking.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeout_ms)) {
        result.err = process.errorString();
        return result;
    }
    result.started = true;
    // A run that outlasts the time-out is killed and given 2 s to end. In that case finished stays
    // false and exit_code stays -1, and any output produced so far is still read.
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished(2000);
    } else {
        result.finished = true;
        // A crash leaves exit_code at -1, so ok() is false.
        if (process.exitStatus() == QProcess::NormalExit) {
            result.exit_code = process.exitCode();
        }
    }
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

bool valid_service_name(const QString& service) {
    // A leading '-' would be read by systemctl as an option and a '/' as a path.
    if (service.isEmpty() || service.startsWith(QLatin1Char('-')) || service.contains(QLatin1Char('/'))) {
        return false;
    }
    for (const QChar c : service) {
        // Rejects NUL through space, and DEL; for example "my service" fails on its blank.
        if (c.unicode() <= 32 || c.unicode() == 127) {
            return false;
        }
    }
    return true;
}

QString find_unit_file(const QString& directory, const QString& unit_name) {
    const QDir dir(directory);
    if (!dir.exists()) {
        return {};
    }
    // The exact name is tried first. Only without it are all entries, hidden ones included,
    // compared without regard to case in name order, and the first match wins.
    if (QFileInfo::exists(dir.filePath(unit_name))) {
        return dir.filePath(unit_name);
    }
    const QStringList entries = dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(unit_name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

QString unit_name_for_service(const QString& service) {
    static const QString suffix = QStringLiteral(".service");
    // For example, "Foo.SERVICE" becomes "Foo.service" and "foo" becomes "foo.service". When no
    // directory holds a matching file, this name is returned as it is.
    const QString given =
        (service.endsWith(suffix, Qt::CaseInsensitive) ? service.chopped(suffix.size()) : service) + suffix;
    for (const QString& directory : unit_search_directories()) {
        const QString path = find_unit_file(directory, given);
        if (!path.isEmpty()) {
            return QFileInfo(path).fileName();
        }
    }
    return given;
}

bool is_local_machine(const QString& machine) {
    const QString name = machine.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("127.0.0.1") ||
        name == QLatin1String("::1")) {
        return true;
    }
    // The host name is asked from QHostInfo at every call, so a changed host name is seen at once.
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

} // namespace bv::systemd
