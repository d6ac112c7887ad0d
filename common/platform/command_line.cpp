/*
 * Parses and checks the programs' command line: switches, accepted with a slash or with double
 * dashes, choose install, uninstall or silent mode, and the program directory comes from
 * --program-dir, the environment or the executable's folder. program_args, read_command_line and
 * program_dir_usable wrap these for main, printing problems to stderr and leaving the exit to the
 * caller.
 */
#include "common/platform/command_line.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

TCommandLine parse_command_line(const QStringList& args) {
    TCommandLine cl;
    // Switches may repeat and the last install or uninstall wins; the first bad argument stops
    // parsing with `error` set.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("/install") || a == QLatin1String("--install"))
            cl.action = TCommandLine::Install;
        else if (a == QLatin1String("/uninstall") || a == QLatin1String("--uninstall"))
            cl.action = TCommandLine::Uninstall;
        else if (a == QLatin1String("/silent") || a == QLatin1String("--silent"))
            cl.silent = true;
        else if (a == QLatin1String("--program-dir")) {
            // A missing or empty value after --program-dir is an error, not a fall-back to the
            // default.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                cl.error = QStringLiteral("--program-dir needs a directory");
                return cl;
            }
            cl.program_dir = args[++i];
        } else if (a.startsWith(QLatin1String("--program-dir=")) && a.size() > 14)
            cl.program_dir = a.mid(14);
        else {
            cl.error = QStringLiteral("unknown argument: %1").arg(a);
            return cl;
        }
    }
    return cl;
}

QString command_line_usage(const QString& program, const QString& runs) {
    return QStringLiteral("usage: %1 [--program-dir DIR]\n"
                          "       %1 /install | --install [/silent]\n"
                          "       %1 /uninstall | --uninstall [/silent]\n"
                          "Without a switch %2 runs in the foreground.\n"
                          "The program directory (konfig.ini, log/) is DIR, else $BVWINS_PROGRAM_DIR,\n"
                          "else the directory of the program.\n")
        .arg(program, runs);
}

QString resolve_program_dir(const TCommandLine& cl, const QString& executable_dir) {
    QString dir = cl.program_dir;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("BVWINS_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = executable_dir;
    // Example: "data/../cfg" run from /opt becomes "/opt/cfg/"; relative paths are taken from the
    // current directory, and a trailing '/' is always added.
    dir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString check_program_dir(const QString& dir) {
    const QFileInfo fi(dir);
    if (!fi.exists())
        return QStringLiteral("program directory %1 does not exist").arg(dir);
    if (!fi.isDir())
        return QStringLiteral("program directory %1 is no directory").arg(dir);
    if (!fi.isWritable())
        return QStringLiteral("program directory %1 is not writable").arg(dir);
    // An empty text means the directory is usable.
    return {};
}

TProgramArgs program_args(int argc, char** argv) {
    TProgramArgs a;
    // Only the file name of argv[0] is kept, for messages.
    a.program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    for (int i = 1; i < argc; ++i)
        a.args << QString::fromLocal8Bit(argv[i]);
    return a;
}

TCommandLine read_command_line(const TProgramArgs& a, const QString& runs) {
    const TCommandLine cl = parse_command_line(a.args);
    if (!cl.error.isEmpty())
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(a.program), qPrintable(cl.error),
                     qPrintable(command_line_usage(a.program, runs)));
    return cl;
}

bool program_dir_usable(const TProgramArgs& a, const QString& dir) {
    const QString problem = check_program_dir(dir);
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(a.program), qPrintable(problem));
    return problem.isEmpty();
}
