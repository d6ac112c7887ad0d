#include "tests/support/service_process.h"

#include "tests/support/deadline.h"

#include "bv_test_paths.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <cstdio>

ServiceProcess::ServiceProcess() : ServiceProcess(executable(), QStringLiteral("BVWinS")) {}

ServiceProcess::ServiceProcess(QString program, QString log_prefix)
    : program_(std::move(program)), log_prefix_(std::move(log_prefix)),
      dir_(std::make_unique<QTemporaryDir>()), env_(QProcessEnvironment::systemEnvironment()) {
    dir_->setAutoRemove(true);
    env_.remove(QStringLiteral("BVWINS_PROGRAM_DIR"));
}

ServiceProcess::~ServiceProcess() {
    if (proc_ && proc_->state() != QProcess::NotRunning) {
        proc_->kill();
        proc_->waitForFinished(test_deadline(5000));
    }
}

QString ServiceProcess::executable() {
    return QStringLiteral(BVWINS_SERVICE_EXE);
}

QString ServiceProcess::programDir() const {
    return dir_->path() + u'/';
}

void ServiceProcess::writeKonfig(const QString& text) {
    QFile f(programDir() + QStringLiteral("konfig.ini"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

void ServiceProcess::setEnv(const QString& name, const QString& value) {
    env_.insert(name, value);
}

bool ServiceProcess::start(const QString& konfig, const QStringList& extraArgs) {
    // The IPC server is on by default at one fixed port, which tests running in parallel would
    // fight for: a test that does not set up [ipc] itself runs without it.
    // The same holds for the status page (on by default at port 81).
    if (!konfig.isNull()) {
        QString k = konfig.contains(QStringLiteral("[ipc]"), Qt::CaseInsensitive)
                        ? konfig
                        : konfig + QStringLiteral("\n[ipc]\naktiv=0\n");
        if (!k.contains(QStringLiteral("[httpserver]"), Qt::CaseInsensitive))
            k += QStringLiteral("\n[httpserver]\naktiv=0\n");
        writeKonfig(k);
    }
    proc_ = std::make_unique<QProcess>();
    sanitizer_reported_ = false;
    proc_->setProcessEnvironment(env_);
    proc_->setWorkingDirectory(dir_->path());
    proc_->setProcessChannelMode(QProcess::SeparateChannels);
    proc_->setStandardOutputFile(QProcess::nullDevice());
    // Standard error goes to a file: a pipe that nobody reads would block the program.
    proc_->setStandardErrorFile(programDir() + QStringLiteral("stderr.txt"));
    proc_->start(program_, QStringList{QStringLiteral("--program-dir"), dir_->path()} + extraArgs);
    return proc_->waitForStarted(test_deadline(10000));
}

bool ServiceProcess::running() const {
    return proc_ && proc_->state() != QProcess::NotRunning;
}

// The log files of every day the run has written to, oldest first: the program's day follows its
// own time zone (a test may set TZ), and a run may pass midnight.
QStringList ServiceProcess::logFiles() const {
    const QDir dir(programDir() + QStringLiteral("log"));
    QStringList files;
    for (const QString& name :
         dir.entryList({log_prefix_ + QStringLiteral("-*.log")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QStringList ServiceProcess::logLines() const {
    QStringList lines;
    for (const QString& file : logFiles()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList day = QString::fromUtf8(f.readAll()).split(u'\n');
        if (!day.isEmpty() && day.last().isEmpty())
            day.removeLast();
        lines += day;
    }
    return lines;
}

QString ServiceProcess::stderrText() const {
    QFile f(programDir() + QStringLiteral("stderr.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool ServiceProcess::waitForLog(const QRegularExpression& re, int timeoutMs) const {
    QDeadlineTimer deadline(test_deadline(timeoutMs));
    for (;;) {
        for (const QString& line : logLines())
            if (re.match(line).hasMatch())
                return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

bool ServiceProcess::waitForLog(const QString& text, int timeoutMs) const {
    return waitForLog(QRegularExpression(QRegularExpression::escape(text)), timeoutMs);
}

int ServiceProcess::countLog(const QString& text) const {
    return static_cast<int>(logLines().filter(text).size());
}

bool ServiceProcess::waitForLogCount(const QString& text, int n, int timeoutMs) const {
    QDeadlineTimer deadline(test_deadline(timeoutMs));
    while (countLog(text) < n) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

int ServiceProcess::waitForExit(int timeoutMs) {
    if (!proc_)
        return -1;
    if (proc_->state() != QProcess::NotRunning && !proc_->waitForFinished(test_deadline(timeoutMs)))
        return -1;
    reportSanitizerFindings();
    return proc_->exitStatus() == QProcess::NormalExit ? proc_->exitCode() : -1;
}

void ServiceProcess::reportSanitizerFindings() {
    // A sanitizer build reports at the program's exit on its standard error, which lies in the
    // temporary program directory: the test's output shows it once, beside the failed exit code.
    if (sanitizer_reported_)
        return;
    const QString text = stderrText();
    if (text.contains(QStringLiteral("Sanitizer")) || text.contains(QStringLiteral("runtime error:"))) {
        sanitizer_reported_ = true;
        std::fprintf(stderr, "---- standard error of %s ----\n%s\n----\n", qPrintable(program_),
                     qPrintable(text));
    }
}

int ServiceProcess::stop(int timeoutMs) {
    if (!proc_)
        return -1;
    if (proc_->state() == QProcess::NotRunning)
        return waitForExit(0);
    ::kill(static_cast<pid_t>(proc_->processId()), SIGTERM);
    const int rc = waitForExit(timeoutMs);
    if (rc < 0 && proc_->state() != QProcess::NotRunning) {
        proc_->kill();
        proc_->waitForFinished(test_deadline(5000));
        return -1;
    }
    return rc;
}

void ServiceProcess::kill() {
    if (!proc_ || proc_->state() == QProcess::NotRunning)
        return;
    proc_->kill();
    proc_->waitForFinished(test_deadline(10000));
}
