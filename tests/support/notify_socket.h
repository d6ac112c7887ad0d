/*
 * The constructor binds an AF_UNIX datagram socket at the given path, and ok() tells whether the
 * bind worked. receive() returns one datagram per call, with its wait stretched by test_deadline.
 * Copying is deleted, so exactly one object closes the descriptor.
 */
#pragma once
// A datagram socket standing in for systemd's notify socket (NOTIFY_SOCKET).

#include "tests/support/deadline.h"

#include <QString>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

class NotifySocket {
public:
    explicit NotifySocket(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray native = path.toLocal8Bit();
        // The zeroed sun_path needs room for a closing zero, so a path filling the whole buffer is
        // refused and leaves bound_ false.
        if (fd_ < 0 || native.size() >= static_cast<qsizetype>(sizeof(addr.sun_path)))
            return;
        std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool ok() const { return bound_; }
    // The next datagram, waiting up to timeout_ms; empty when none came.
    QString receive(int timeout_ms = 10000) {
        pollfd p{fd_, POLLIN, 0};
        // A timeout and a poll error both yield an empty string.
        if (::poll(&p, 1, test_deadline(timeout_ms)) <= 0)
            return {};
        char buffer[4096];
        // A datagram longer than 4096 bytes comes back cut short; a result of 0 or -1 gives an
        // empty string.
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        return n > 0 ? QString::fromUtf8(buffer, n) : QString();
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};
