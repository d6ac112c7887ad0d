#include "service/receivers/server_limits/accept_recovery.h"

#include <QTcpServer>
#include <QTimer>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Qt's socket engine keeps the first error it met for good: after one failed accept every later
// "nothing to accept" reads as that failure, and the server stops accepting again and again. A
// new engine on the same listening socket (a second handle of it, taken before the old one
// closes) starts clean and keeps the connections that wait in the system's queue. False while
// the process has no descriptor to spare.
bool renew_engine(QTcpServer& server) {
    const int old = int(server.socketDescriptor());
    if (old < 0)
        return true; // no longer listening: nothing to renew
    const int fd = ::fcntl(old, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return false;
    server.close();
    if (!server.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

TAcceptRecovery::TAcceptRecovery(QTcpServer& server, std::function<void(const QString&)> report,
                                 QObject* parent)
    : QObject(parent), server_(server), report_(std::move(report)), resume_(new QTimer(this)) {
    resume_->setSingleShot(true);
    resume_->setInterval(resume_after_ms);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (!server_.isListening())
            return;
        if (!renew_engine(server_))
            resume_->start(); // still no descriptor to spare: the next second
    });
    connect(&server_, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        if (!failing_) {
            failing_ = true;
            if (report_)
                report_(server_.errorString());
        }
        resume_->start();
    });
}
