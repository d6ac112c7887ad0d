/*
 * The constructor opens a non-blocking pipe, watches its read end with a QSocketNotifier and
 * installs on_signal for SIGTERM and SIGINT. The handler only writes one byte per signal, and
 * read_pipe turns those bytes into `received` in the event loop. The pipe is file-scope, so the
 * watchers share it. If pipe2 fails, neither the notifier nor the handlers are installed.
 */
#include "common/platform/signal_watcher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipe_fds[2] = {-1, -1};

extern "C" void on_signal(int signo) {
    // The write may change errno in the code that the signal interrupted.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    // On a full pipe the non-blocking write drops the byte instead of blocking inside the handler.
    [[maybe_unused]] const ssize_t n = ::write(pipe_fds[1], &b, 1);
    errno = saved;
}
} // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : QObject(parent) {
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_fds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TSignalWatcher::read_pipe);
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

TSignalWatcher::~TSignalWatcher() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    for (int& fd : pipe_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TSignalWatcher::read_pipe() {
    unsigned char b;
    while (::read(pipe_fds[0], &b, 1) == 1)
        emit received(b);
}
