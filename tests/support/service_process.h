#pragma once
// Runs the alarm service BVWinS for an integration test: in a temporary program directory with
// a given konfig.ini, waiting for log lines, stopping it with SIGTERM.
//
//   ServiceProcess svc;
//   ASSERT_TRUE(svc.start("[ipc]\nport=0\n"));
//   ASSERT_TRUE(svc.waitForLog("starte Version"));
//   EXPECT_EQ(svc.stop(), 0);
//   QStringList lines = svc.logLines();

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ServiceProcess {
public:
    ServiceProcess();
    // Another program of the system that takes --program-dir, writing its daily log
    // <program dir>log/<log_prefix>-<yyyy-mm-dd>.log.
    ServiceProcess(QString program, QString log_prefix);
    ~ServiceProcess(); // kills the program when it still runs

    // The program file that the tests run.
    static QString executable();

    // The program directory (with trailing '/'); exists from construction on.
    QString programDir() const;
    // Writes konfig.ini (UTF-8) into the program directory.
    void writeKonfig(const QString& text);
    // Extra environment for the next start.
    void setEnv(const QString& name, const QString& value);

    // Starts BVWinS in the program directory; konfig is written first unless it is a null
    // QString (the default: no konfig.ini is written). A konfig without an [ipc] section gets
    // "[ipc] aktiv=0", one without an [httpserver] section "[httpserver] aktiv=0", so that
    // parallel tests do not compete for the default IPC and status-page ports.
    // extraArgs are added after "--program-dir DIR". False when the program does not start.
    bool start(const QString& konfig = QString(), const QStringList& extraArgs = {});
    bool running() const;
    // The running program's process id, or 0.
    qint64 pid() const { return proc_ ? proc_->processId() : 0; }

    // The program's log files, oldest first: <program dir>log/BVWinS-<yyyy-mm-dd>.log for the
    // service, one per day it has written to.
    QStringList logFiles() const;
    // All their lines, in order (without line ends).
    QStringList logLines() const;
    // Standard error of the last start so far.
    QString stderrText() const;

    // Every timeoutMs below is stretched by test_deadline() (tests/support/deadline.h).
    // Waits up to timeoutMs for a log line containing text / matching re; true when found.
    bool waitForLog(const QString& text, int timeoutMs = 10000) const;
    bool waitForLog(const QRegularExpression& re, int timeoutMs = 10000) const;
    // How many log lines contain text; waits up to timeoutMs until at least n do.
    int countLog(const QString& text) const;
    bool waitForLogCount(const QString& text, int n, int timeoutMs = 10000) const;
    // Waits up to timeoutMs for the program to end on its own; its exit code, or -1.
    int waitForExit(int timeoutMs = 10000);

    // Sends SIGTERM and waits up to timeoutMs; the exit code, or -1 (then it is killed).
    int stop(int timeoutMs = 10000);
    // Ends the program with SIGKILL, as a crash would, and waits for its end.
    void kill();

private:
    // Copies a sanitizer report from the program's standard error into the test's output.
    void reportSanitizerFindings();

    QString program_;
    QString log_prefix_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> proc_;
    QProcessEnvironment env_;
    bool sanitizer_reported_ = false;
};
