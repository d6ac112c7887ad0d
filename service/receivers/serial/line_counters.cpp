/*
 * Reads the kernel's error counters of a serial line through TIOCGICOUNT and turns the change
 * between two readings into line-error bits. begin() takes the base reading and must come first;
 * each poll() compares a new reading with the last one and then keeps it as the new base.
 */
#include "service/receivers/serial/line_counters.h"

#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <sys/ioctl.h>

bool TLineCounters::read(int fd, TCounts& counts, QString* error) {
    serial_icounter_struct c{};
    // With no descriptor the ioctl is not made, so errno says nothing; EBADF stands in as the
    // reason.
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &c) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(fd < 0 ? EBADF : errno));
        return false;
    }
    // UART and driver-buffer overruns are summed, so a rise in either sets kOverrun.
    counts = {c.frame, c.parity, c.overrun + c.buf_overrun, c.brk};
    return true;
}

bool TLineCounters::begin(int fd, QString* error) {
    active_ = read(fd, last_, error);
    return active_;
}

int TLineCounters::poll(int fd) {
    if (!active_)
        return 0;
    TCounts now;
    if (!read(fd, now, nullptr))
        return 0;
    int code = 0;
    if (now.overrun != last_.overrun)
        code |= kOverrun;
    if (now.parity != last_.parity)
        code |= kParity;
    if (now.frame != last_.frame)
        code |= kFrame;
    if (now.brk != last_.brk)
        code |= kBreak;
    last_ = now;
    return code;
}
