/* Modem lines for pseudo-terminals, for tests only: loaded with LD_PRELOAD into a program under
 * test, it answers TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC for descriptors of pseudo-terminal
 * slaves (which refuse them), keeps each descriptor's line state (DTR and RTS up when first
 * asked, as a serial port after its open) and writes every change as one line
 *     <monotonic milliseconds> fd=<fd> RTS=<0|1> DTR=<0|1>
 * to the file named by BVWINS_MODEM_LINES_FILE. When BVWINS_LINE_COUNTERS_FILE is set, it also
 * answers TIOCGICOUNT for them with the counters that file holds now, as four numbers
 *     <frame> <parity> <overrun> <break>
 * (a missing or unreadable file reads as zeros), so a test scripts line errors by rewriting it.
 * Every other call goes to the C library. Never installed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFd = 4096 };

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int known[kMaxFd];
static int lines[kMaxFd];

static int real_close(int fd) {
    static int (*fn)(int) = NULL;
    if (!fn)
        fn = (int (*)(int))dlsym(RTLD_NEXT, "close");
    return fn(fd);
}

static int is_pty_slave(int fd) {
    char link[64];
    char target[256];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    return strncmp(target, "/dev/pts/", 9) == 0;
}

static void record(int fd, int state) {
    const char* file = getenv("BVWINS_MODEM_LINES_FILE");
    if (!file || !*file)
        return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int len = snprintf(line, sizeof line, "%lld fd=%d RTS=%d DTR=%d\n",
                             (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000, fd,
                             (state & TIOCM_RTS) ? 1 : 0, (state & TIOCM_DTR) ? 1 : 0);
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    if (write(out, line, (size_t)len) < 0) {
        /* nothing to do: the test sees the line missing */
    }
    real_close(out);
}

/* The scripted error counters of a line. */
static int counters(struct serial_icounter_struct* c) {
    const char* file = getenv("BVWINS_LINE_COUNTERS_FILE");
    memset(c, 0, sizeof *c);
    FILE* in = fopen(file, "re");
    if (!in)
        return 0;
    if (fscanf(in, "%d %d %d %d", &c->frame, &c->parity, &c->overrun, &c->brk) != 4)
        memset(c, 0, sizeof *c);
    fclose(in);
    return 0;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    static int (*real_ioctl)(int, unsigned long, ...) = NULL;
    if (!real_ioctl)
        real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    if (request == TIOCGICOUNT && arg && getenv("BVWINS_LINE_COUNTERS_FILE") && is_pty_slave(fd))
        return counters((struct serial_icounter_struct*)arg);
    const int modem =
        request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (!modem || fd < 0 || fd >= kMaxFd || !arg || !is_pty_slave(fd))
        return real_ioctl(fd, request, arg);
    pthread_mutex_lock(&lock);
    if (!known[fd]) {
        known[fd] = 1;
        lines[fd] = TIOCM_DTR | TIOCM_RTS;
    }
    const int before = lines[fd];
    const int value = *(int*)arg;
    if (request == TIOCMGET)
        *(int*)arg = lines[fd];
    else if (request == TIOCMSET)
        lines[fd] = value;
    else if (request == TIOCMBIS)
        lines[fd] |= value;
    else
        lines[fd] &= ~value;
    if (lines[fd] != before)
        record(fd, lines[fd]);
    pthread_mutex_unlock(&lock);
    return 0;
}

/* A descriptor number used again starts with a fresh state. */
int close(int fd) {
    if (fd >= 0 && fd < kMaxFd) {
        pthread_mutex_lock(&lock);
        known[fd] = 0;
        pthread_mutex_unlock(&lock);
    }
    return real_close(fd);
}
