#pragma once
// The service application of the main thread: an exception that escapes an event handler is
// handed to the exception handler (the service's global handler) and the program goes on.

#include <QCoreApplication>
#include <functional>

class TServiceApplication : public QCoreApplication {
public:
    TServiceApplication(int& argc, char** argv) : QCoreApplication(argc, argv) {}

    void set_exception_handler(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<void(const QString&)> handler_;
};
