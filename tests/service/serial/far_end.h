#pragma once
// The test's own end of a pseudo-terminal pair: raw, non-blocking reads and writes.

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

class FarEnd {
public:
    ~FarEnd() { close(); }
    bool open(const QString& path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        termios t{};
        if (tcgetattr(fd_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
        return true;
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool write(const QByteArray& bytes) {
        return fd_ >= 0 && ::write(fd_, bytes.constData(), bytes.size()) == bytes.size();
    }
    // What has arrived since the last call.
    QByteArray read() {
        QByteArray all;
        char buf[4096];
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0;)
            all.append(buf, n);
        return all;
    }

private:
    int fd_ = -1;
};
