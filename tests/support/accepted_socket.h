#pragma once
// The server's end of a loopback connection, when server and client run in the test's process:
// lets a test read the options a server set on a socket it accepted.

#include <QDir>
#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>

namespace accepted_socket_detail {
inline quint16 port_of(int fd, bool peer) {
    sockaddr_in addr{};
    socklen_t size = sizeof addr;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &size)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    return rc == 0 && addr.sin_family == AF_INET ? ntohs(addr.sin_port) : 0;
}
} // namespace accepted_socket_detail

// The descriptor whose local port is server_port and whose peer's port is client_port; -1 when
// there is none.
inline int accepted_socket(quint16 server_port, quint16 client_port) {
    using accepted_socket_detail::port_of;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        if (ok && port_of(fd, false) == server_port && port_of(fd, true) == client_port)
            return fd;
    }
    return -1;
}
