#pragma once
// The kernel's error counters of an open serial line (TIOCGICOUNT): framing, parity, overrun (of
// the UART and of the driver's buffer) and breaks. Each reading is compared with the one before;
// the errors that came in between are given as one code of the line-error bits below, the bits
// the service's line-error lines have always carried.

#include <QString>

class TLineCounters {
public:
    enum : int {
        kOverrun = 0x0002, // the UART's or the driver's buffer overran
        kParity = 0x0004,
        kFrame = 0x0008,
        kBreak = 0x0010,
    };

    // The first reading of a port just opened. False, with the reason, when the driver keeps no
    // counters (ENOTTY, EINVAL) or they cannot be read; the port is not polled then.
    bool begin(int fd, QString* error);
    // The errors since the last reading: 0 when none came or the counters could not be read.
    int poll(int fd);
    bool active() const { return active_; }
    void end() { active_ = false; }

private:
    struct TCounts {
        int frame = 0;
        int parity = 0;
        int overrun = 0;
        int brk = 0;
    };
    static bool read(int fd, TCounts& counts, QString* error);

    TCounts last_;
    bool active_ = false;
};
