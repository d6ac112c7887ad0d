#pragma once
// Keeps a QTcpServer accepting after a failed accept. Qt stops accepting for good when accept()
// fails with anything but a temporary error (for example when the process has no file
// descriptor left), and its socket engine keeps that error; this gives the listening socket a new
// engine after a pause, so the server neither dies nor spins and the connections waiting in the
// system's queue are kept. The first failure of a burst is reported; the next report waits until
// a connection has been accepted again. Lives in the server's thread (its timer does).

#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTimer;

class TAcceptRecovery : public QObject {
public:
    static constexpr int resume_after_ms = 1000;

    // report: called with the server's error text at the first failure of a burst.
    TAcceptRecovery(QTcpServer& server, std::function<void(const QString&)> report,
                    QObject* parent = nullptr);

    // A connection was accepted: the burst of failures, if any, is over.
    void accepted() { failing_ = false; }

private:
    QTcpServer& server_;
    std::function<void(const QString&)> report_;
    QTimer* resume_;
    bool failing_ = false;
};
