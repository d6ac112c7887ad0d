/*
 * Sets and reads TCP keep-alive through setsockopt and getsockopt on the socket's descriptor. Qt's
 * own keep-alive option only switches it on.
 */
#include "service/receivers/tcp_keepalive.h"

#include <QAbstractSocket>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

bool set_option(qintptr fd, int level, int name, int value) {
    return ::setsockopt(static_cast<int>(fd), level, name, &value, sizeof value) == 0;
}

std::optional<int> option(qintptr fd, int level, int name) {
    int value = 0;
    // getsockopt writes the stored size back, so it must start as the size of the buffer.
    socklen_t size = sizeof value;
    if (::getsockopt(static_cast<int>(fd), level, name, &value, &size) != 0)
        return std::nullopt;
    return value;
}

} // namespace

bool enable_tcp_keepalive(QAbstractSocket& socket, const TTcpKeepAlive& settings) {
    const qintptr fd = socket.socketDescriptor();
    // Qt gives -1 when the socket holds no descriptor, as before it connects.
    if (fd < 0)
        return false;
    // The kernel's own options: QAbstractSocket::KeepAliveOption would only switch it on.
    bool ok = set_option(fd, IPPROTO_TCP, TCP_KEEPIDLE, settings.idle_seconds);
    // Each option is still tried after an earlier one fails; `ok` ends false if any of them
    // failed.
    ok = set_option(fd, IPPROTO_TCP, TCP_KEEPINTVL, settings.interval_seconds) && ok;
    ok = set_option(fd, IPPROTO_TCP, TCP_KEEPCNT, settings.probes) && ok;
    ok = set_option(fd, SOL_SOCKET, SO_KEEPALIVE, 1) && ok;
    return ok;
}

std::optional<TTcpKeepAlive> tcp_keepalive_of(qintptr descriptor) {
    const auto on = option(descriptor, SOL_SOCKET, SO_KEEPALIVE);
    const auto idle = option(descriptor, IPPROTO_TCP, TCP_KEEPIDLE);
    const auto interval = option(descriptor, IPPROTO_TCP, TCP_KEEPINTVL);
    const auto probes = option(descriptor, IPPROTO_TCP, TCP_KEEPCNT);
    // Keep-alive switched off, or any option that cannot be read, gives nothing rather than a
    // partial setting.
    if (!on || *on == 0 || !idle || !interval || !probes)
        return std::nullopt;
    return TTcpKeepAlive{*idle, *interval, *probes};
}
