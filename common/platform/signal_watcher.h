#pragma once
// Turns SIGTERM and SIGINT into a Qt signal in the thread that owns the watcher: the handler
// only writes the signal number into a pipe, the rest runs in the event loop.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class TSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit TSignalWatcher(QObject* parent = nullptr);
    ~TSignalWatcher() override;

signals:
    void received(int signo);

private:
    void read_pipe();
    std::unique_ptr<QSocketNotifier> notifier_;
};
