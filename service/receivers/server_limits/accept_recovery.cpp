#include "service/receivers/server_limits/accept_recovery.h"

#include <QTcpServer>
#include <QTimer>
#include <utility>

TAcceptRecovery::TAcceptRecovery(QTcpServer& server, std::function<void(const QString&)> report,
                                 QObject* parent)
    : QObject(parent), server_(server), report_(std::move(report)), resume_(new QTimer(this)) {
    resume_->setSingleShot(true);
    resume_->setInterval(resume_after_ms);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (server_.isListening())
            server_.resumeAccepting();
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
