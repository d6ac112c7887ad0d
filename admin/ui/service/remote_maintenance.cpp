/*
 * Resolves, checks and launches the configured remote-maintenance program. fernwartung_program
 * turns the setting into a path and fernwartung_available tests it. start_fernwartung repeats that
 * test before launching, so a missing or non-executable file is logged with its own reason.
 */
#include "admin/ui/service/remote_maintenance.h"

#include "common/adminlog/writelogdir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString fernwartung_program(const QString& program_dir, const QString& programm) {
    // Example: "tools/fw" with program_dir "/opt/bv/" gives "/opt/bv/tools/fw", while
    // "/usr/bin/fw" is returned as it is.
    if (QDir::isAbsolutePath(programm))
        return programm;
    return QDir(program_dir).filePath(programm);
}

bool fernwartung_available(const QString& program) {
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable();
}

bool start_fernwartung(const QString& program, const QString& program_dir) {
    writelogdir(QStringLiteral("Fernwartung: starte [%1]").arg(program));
    QString reason;
    if (!fernwartung_available(program)) {
        // A directory, or a file without execute permission, exists but fails the check and is
        // reported as "nicht ausführbar".
        reason = QFileInfo::exists(program) ? QStringLiteral("nicht ausführbar")
                                            : QStringLiteral("nicht vorhanden");
    } else {
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(program_dir);
        // startDetached lets the program outlive the administration program; when it cannot start,
        // errorString supplies the reason.
        if (process.startDetached())
            return true;
        reason = process.errorString();
    }
    writelogdir(QStringLiteral("!! Fernwartung: [%1] nicht gestartet: %2").arg(program, reason));
    return false;
}
