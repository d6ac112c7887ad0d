#pragma once
// Sends datagrams to a multicast group so that nothing leaves the machine: out through the
// loopback interface (IP_MULTICAST_IF 127.0.0.1), time to live 0, loop on.

#include <QUdpSocket>
#include <netinet/in.h>
#include <sys/socket.h>

class MulticastSender {
public:
    MulticastSender(const QString& group, quint16 port) : group_(group), port_(port) {
        ok_ = socket_.bind(QHostAddress(QHostAddress::LocalHost), 0);
        const int fd = static_cast<int>(socket_.socketDescriptor());
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        const unsigned char ttl = 0;
        const unsigned char loop = 1;
        ok_ = ok_ && setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) == 0 &&
              setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
              setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0;
    }
    bool ok() const { return ok_; }
    bool send(const QByteArray& datagram) {
        return socket_.writeDatagram(datagram, group_, port_) == datagram.size();
    }

private:
    QUdpSocket socket_;
    QHostAddress group_;
    quint16 port_;
    bool ok_ = false;
};
