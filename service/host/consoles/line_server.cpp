#include "service/host/consoles/line_server.h"

#include "common/platform/blocking_invoke.h"
#include "common/platform/thread_end.h"
#include "service/host/consoles/line_buffer.h"
#include "service/receivers/server_limits/accept_recovery.h"
#include "service/receivers/server_limits/refused_connections.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// "60 s" for whole seconds, "250 ms" otherwise.
QString duration_text(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(d.count() / 1000);
    return QStringLiteral("%1 ms").arg(d.count());
}

// One connection, living in its own thread from construction to deletion. It is deleted when
// its thread ends (the thread's finished signal), which is where the socket is closed.
class LineConnection : public QObject {
public:
    LineConnection(qintptr fd, std::unique_ptr<TLineSession> session, const TLineServerOptions& options,
                   std::atomic<int>& active)
        : fd_(fd), session_(std::move(session)), buffer_(options.max_line), no_delay_(options.no_delay),
          idle_limit_(options.idle_limit), max_unsent_(options.max_unsent), active_(active) {}

    ~LineConnection() override {
        closing_ = true;
        if (socket_) {
            QObject::disconnect(socket_, nullptr, this, nullptr);
            socket_->abort();
            delete socket_;
            socket_ = nullptr;
        }
        finish();
    }

    // Runs in the connection's thread once it has started.
    void run() {
        socket_ = new QTcpSocket;
        if (!socket_->setSocketDescriptor(fd_)) {
            ::close(static_cast<int>(fd_));
            report_socket_error(socket_->errorString());
            finish();
            return;
        }
        if (no_delay_)
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Bytes wait in the system (and the peer is held back) rather than pile up here.
        socket_->setReadBufferSize(buffer_.max_line() + 2);
        if (idle_limit_.count() > 0) {
            idle_ = new QTimer(this);
            idle_->setSingleShot(true);
            idle_->setInterval(idle_limit_);
            connect(idle_, &QTimer::timeout, this, [this] { close_idle(); });
            idle_->start();
        }
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            touch();
            if (!held_)
                read();
        });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            if (held_ && socket_->bytesToWrite() <= max_unsent_) {
                held_ = false;
                read();
            }
        });
        connect(socket_, &QTcpSocket::disconnected, this, [this] {
            if (!closing_) {
                held_ = false;
                read(); // lines that were held back still count
                if (!closing_)
                    report_failure(QStringLiteral("connection closed by peer"));
            }
            finish();
        });
        connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError && !closing_)
                report_socket_error(socket_->errorString());
        });
        QByteArray greeting;
        try {
            greeting = session_->connected();
        } catch (const std::exception& e) {
            report_failure(QString::fromLocal8Bit(e.what()));
        }
        if (!greeting.isEmpty())
            socket_->write(greeting);
        read(); // bytes that arrived before the signals were connected
    }

private:
    void touch() {
        if (idle_)
            idle_->start();
    }

    void close_idle() {
        if (closing_ || !socket_)
            return;
        try {
            session_->idle_closed(
                QStringLiteral("%1 ohne Daten, Verbindung geschlossen").arg(duration_text(idle_limit_)));
        } catch (...) {
        }
        closing_ = true;
        finish();         // the place is free before the peer sees the close
        socket_->abort(); // replies the peer does not read are not waited for
    }

    // True while more reply bytes wait to be sent than the limit allows: no further line is
    // handled until the peer has taken some.
    bool replies_pending() const {
        return socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesToWrite() > max_unsent_;
    }

    void read() {
        if (closing_ || !socket_)
            return;
        buffer_.append(socket_->readAll());
        while (!closing_) {
            if (replies_pending()) {
                held_ = true;
                return;
            }
            const std::optional<QByteArray> line = buffer_.take_line();
            if (!line)
                break;
            bool close = false;
            QByteArray reply;
            try {
                reply = session_->line(*line, close);
            } catch (const std::exception& e) {
                report_failure(QString::fromLocal8Bit(e.what()));
            } catch (...) {
                report_failure(QStringLiteral("unbekannter Fehler"));
            }
            if (!reply.isEmpty() && socket_->state() == QAbstractSocket::ConnectedState)
                socket_->write(reply);
            if (close) {
                closing_ = true;
                socket_->disconnectFromHost(); // sends what is written, then closes
                if (socket_->state() == QAbstractSocket::UnconnectedState)
                    finish();
                return;
            }
        }
        if (buffer_.overflow() && !closing_) {
            report_failure(
                QStringLiteral("Zeile länger als %1 Bytes, Verbindung geschlossen").arg(buffer_.max_line()));
            closing_ = true;
            socket_->abort();
            finish();
            return;
        }
        if (!closing_)
            touch(); // the time a line took does not count as idle
    }

    void report_failure(const QString& message) {
        try {
            session_->failure(message);
        } catch (...) {
        }
    }
    void report_socket_error(const QString& message) {
        try {
            session_->socket_error(message);
        } catch (...) {
        }
    }

    // The connection has ended: tell the session once, free its place, end the thread.
    void finish() {
        if (finished_)
            return;
        finished_ = true;
        if (idle_)
            idle_->stop();
        try {
            session_->disconnected();
        } catch (...) {
        }
        active_.fetch_sub(1);
        QThread::currentThread()->quit();
    }

    qintptr fd_;
    std::unique_ptr<TLineSession> session_;
    TLineBuffer buffer_;
    bool no_delay_;
    std::chrono::milliseconds idle_limit_;
    qint64 max_unsent_;
    std::atomic<int>& active_;
    QTcpSocket* socket_ = nullptr;
    QTimer* idle_ = nullptr; // child of this connection; none without a limit
    bool closing_ = false;   // this side closes: no further line, no failure for the close
    bool finished_ = false;
    bool held_ = false; // lines wait until the peer has taken enough of the replies
};

} // namespace

// The listening socket; lives in the listening thread, which alone touches threads_.
class TLineServer::Listener : public QTcpServer {
public:
    Listener(const TLineServerOptions& options, const SessionFactory& factory, std::atomic<int>& active)
        : options_(options), factory_(factory), active_(active) {}

    ~Listener() override { end_connections(); }

    // Stops listening and ends every connection, waiting for its thread.
    void close_all() {
        close();
        refused_->flush();
        end_connections();
    }

protected:
    void incomingConnection(qintptr fd) override {
        recovery_->accepted();
        reap();
        if (active_.load() >= options_.max_connections) {
            ::close(static_cast<int>(fd)); // refused: closed before anything is sent
            refused_->note();
            return;
        }
        std::unique_ptr<TLineSession> session;
        try {
            session = factory_();
        } catch (...) {
        }
        if (!session) {
            ::close(static_cast<int>(fd));
            return;
        }
        active_.fetch_add(1);
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(options_.name + QStringLiteral(" connection"));
        auto* connection = new LineConnection(fd, std::move(session), options_, active_);
        connection->moveToThread(thread.get());
        connect(thread.get(), &QThread::started, connection, [connection] { connection->run(); });
        bv_delete_at_thread_end(*thread, connection);
        thread->start();
        threads_.push_back(std::move(thread));
    }

private:
    // Frees the threads of connections that have ended.
    void reap() {
        std::erase_if(threads_, [](const std::unique_ptr<QThread>& t) {
            if (!t->isFinished())
                return false;
            t->wait();
            bv_thread_waited(*t);
            return true;
        });
    }

    void end_connections() {
        for (const auto& t : threads_)
            t->quit(); // the connection closes its socket as its thread ends
        for (const auto& t : threads_) {
            t->wait();
            bv_thread_waited(*t);
        }
        threads_.clear();
    }

    TLineServerOptions options_;
    SessionFactory factory_;
    std::atomic<int>& active_;
    std::vector<std::unique_ptr<QThread>> threads_;
    // Both move to the listening thread with this.
    TAcceptRecovery* recovery_ = new TAcceptRecovery(
        *this,
        [this](const QString& message) {
            if (options_.accept_error)
                options_.accept_error(message);
        },
        this);
    TRefusedConnections* refused_ = new TRefusedConnections(
        [this](int count) {
            if (options_.refused)
                options_.refused(count);
        },
        this);
};

TLineServer::TLineServer(TLineServerOptions options, SessionFactory factory)
    : options_(std::move(options)), factory_(std::move(factory)) {}

TLineServer::~TLineServer() {
    close();
}

void TLineServer::listen() {
    if (listener_)
        return;
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(options_.name);
    auto* listener = new Listener(options_, factory_, active_);
    listener->moveToThread(thread.get());
    bv_delete_at_thread_end(*thread, listener);
    thread->start();

    bool ok = false;
    QString error;
    quint16 port = 0;
    bv_invoke_blocking(listener, [&] {
        ok = listener->listen(options_.address, options_.port);
        if (ok) {
            port = listener->serverPort();
            listener->setMaxPendingConnections(qMax(30, options_.max_connections * 2));
        } else {
            error = listener->errorString();
        }
    });
    if (!ok) {
        thread->quit();
        thread->wait();
        bv_thread_waited(*thread);
        throw std::runtime_error(error.toStdString());
    }
    listener_thread_ = std::move(thread);
    listener_ = listener;
    port_ = port;
}

void TLineServer::close() {
    if (!listener_)
        return;
    Listener* listener = listener_;
    bv_invoke_blocking(listener, [listener] { listener->close_all(); });
    listener_thread_->quit();
    listener_thread_->wait();
    bv_thread_waited(*listener_thread_);
    listener_thread_.reset();
    listener_ = nullptr;
    port_ = 0;
}
