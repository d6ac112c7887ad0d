#pragma once
// A plain blocking TCP client on loopback for the proxy tests: reads whole lines, or stalls with
// a small receive buffer and never reads. It connects from a loopback address of the test's choice
// (every 127.x.y.z reaches 127.0.0.1).

#include "tests/support/deadline.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class TRawClient {
public:
    // receive_buffer > 0: the system's receive buffer is made that small before connecting.
    explicit TRawClient(quint16 port, int receive_buffer = 0, const char* source = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
            return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~TRawClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    bool connected() const { return connected_; }
    quint16 local_port() const {
        sockaddr_in addr{};
        socklen_t size = sizeof addr;
        return ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) == 0 ? ntohs(addr.sin_port) : 0;
    }

    // Ends the connection with a reset instead of an orderly close.
    void reset() {
        const linger l{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd_);
        fd_ = -1;
    }

    bool send(const QByteArray& bytes) {
        return ::send(fd_, bytes.constData(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }

    // The next line without its CR LF; a null QString when none came in time or the server
    // closed the connection (closed() then tells).
    QString line(int timeout_ms = 10000) {
        QDeadlineTimer deadline(test_deadline(timeout_ms));
        for (;;) {
            const qsizetype end = buffer_.indexOf("\r\n");
            if (end >= 0) {
                const QString text = QString::fromLatin1(buffer_.left(end));
                buffer_.remove(0, end + 2);
                return text;
            }
            if (closed_ || deadline.hasExpired())
                return QString();
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char chunk[65536];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                closed_ = true;
            else
                buffer_.append(chunk, n);
        }
    }

    // The next line that is not a keep-alive line.
    QString data_line(int timeout_ms = 10000) {
        for (;;) {
            const QString text = line(timeout_ms);
            if (text.isNull() || !is_keep_alive(text))
                return text;
        }
    }

    // Waits until the server has closed the connection (reading and dropping what comes).
    bool wait_closed(int timeout_ms = 10000) {
        QDeadlineTimer deadline(test_deadline(timeout_ms));
        while (!closed_ && !deadline.hasExpired()) {
            line(100);
            buffer_.clear();
        }
        return closed_;
    }
    bool closed() const { return closed_; }

    static bool is_keep_alive(const QString& text) {
        return text.size() == 15 && text.startsWith(QLatin1String("=> ")) && text.at(5) == u':';
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    QByteArray buffer_;
};
