/*
 * Runs the package tool in simulate mode as a child process and collects the titles of the
 * upgrades it would install. search() waits in 100 ms slices so that cancellation and the time-out
 * are noticed. A failed start, a cancellation, a time-out or an abnormal or non-zero exit is
 * thrown as std::runtime_error.
 */
#include "service/receivers/update_search/apt_update_source.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <stdexcept>

QString TAptUpdateSource::program_path() {
    const QString named = qEnvironmentVariable("BVWINS_APT_GET");
    if (!named.isEmpty()) {
        const QFileInfo info(named);
        // When the variable is set but does not name an executable file, the result is empty; PATH
        // is not searched.
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(QStringLiteral("apt-get"));
}

QStringList TAptUpdateSource::inst_titles(const QByteArray& output) {
    QStringList titles;
    for (const QByteArray& raw : output.split('\n')) {
        // The "\r" is removed so that CRLF output also matches, and a line "Inst pkg x" gives the
        // title "pkg x".
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1String("Inst ")))
            titles << line.mid(5);
    }
    return titles;
}

QStringList TAptUpdateSource::search() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C keeps the tool's output untranslated, so the "Inst " prefix can be matched.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program_, {QStringLiteral("--simulate"), QStringLiteral("-o"),
                       QStringLiteral("Debug::NoLocking=true"), QStringLiteral("dist-upgrade")});
    if (!p.waitForStarted())
        throw std::runtime_error(p.errorString().toStdString());
    QDeadlineTimer deadline(timeout_ms_);
    while (!p.waitForFinished(100)) {
        // A process that has ended without waitForFinished reporting it, for example after a
        // crash, leaves the loop here and is judged by its exit status.
        if (p.state() == QProcess::NotRunning)
            break;
        if (cancelled() || deadline.hasExpired()) {
            p.kill();
            // Waiting after kill() lets the process end before the exception is thrown.
            p.waitForFinished();
            throw std::runtime_error(cancelled() ? "search cancelled" : "search timed out");
        }
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // Only the first line of stderr is added, giving for example "exit code 100: <first
        // line>".
        throw std::runtime_error(
            QStringLiteral("exit code %1%2")
                .arg(p.exitCode())
                .arg(err.isEmpty() ? QString() : QStringLiteral(": ") + err.section('\n', 0, 0))
                .toStdString());
    }
    return inst_titles(p.readAllStandardOutput());
}
