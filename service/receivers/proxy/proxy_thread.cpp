/*
 * Runs the proxy server in its own QThread and lets any thread hand it lines. start() creates the
 * TProxyServer, moves it to the thread, publishes it in the shared outlet under the outlet's mutex
 * and queues begin(). SendData() posts each line as a queued send_line() call. stop() first clears
 * the outlet, then blocks on the server's end(), then quits and waits for the thread; the server
 * is deleted as that thread ends.
 */
#include "service/receivers/proxy/proxy_thread.h"

#include "common/platform/blocking_invoke.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"
#include "common/text/log_safe.h"
#include "service/receivers/proxy/proxy_server.h"

// The lock is held across the post, so a line is either queued before stop() clears server_, and
// thus ahead of stop()'s end() call, or dropped.
bool TProxyOutlet::SendData(const QString& value) {
    std::lock_guard lock(mutex_);
    if (log_)
        log_(QStringLiteral("SendData [%1]").arg(log_safe(value)));
    if (!server_)
        return false;
    TProxyServer* server = server_;
    QMetaObject::invokeMethod(server, bv_handed_over([server, value] { server->send_line(value); }),
                              Qt::QueuedConnection);
    return true;
}

TProxyThread::TProxyThread() {
    thread_.setObjectName(QStringLiteral("ProxyThread"));
}

TProxyThread::~TProxyThread() {
    stop();
    log(QStringLiteral("Destroy"));
}

void TProxyThread::log(const QString& text) const {
    if (LoggingData)
        LoggingData(text);
}

void TProxyThread::start() {
    if (started_)
        return;
    started_ = true;
    server_ = new TProxyServer(Faddress, Fport, Fstart_msec, Fcheck_msec, LoggingData, client_clock);
    // Moved before the thread starts, so begin() and every send_line() run in thread_.
    server_->moveToThread(&thread_);
    bv_delete_at_thread_end(thread_, server_);
    {
        std::lock_guard lock(outlet_->mutex_);
        outlet_->server_ = server_;
        outlet_->log_ = LoggingData;
    }
    thread_.start();
    log(QStringLiteral("Execute"));
    TProxyServer* server = server_;
    QMetaObject::invokeMethod(server, bv_handed_over([server] { server->begin(); }), Qt::QueuedConnection);
}

void TProxyThread::stop() {
    // started_ is never reset, so after stop() a later start() returns at once.
    if (!started_ || !server_)
        return;
    {
        // Lines handed over from now on go nowhere, unlogged.
        std::lock_guard lock(outlet_->mutex_);
        outlet_->server_ = nullptr;
        outlet_->log_ = nullptr;
    }
    TProxyServer* server = server_;
    const int level = Fdebuglevel;
    bv_invoke_blocking(server, [server, level] { server->end(level); });
    thread_.quit();
    thread_.wait();
    bv_thread_waited(thread_);
    server_ = nullptr; // deleted as the thread ended
}

TServiceStatus TProxyThread::status() const {
    return listening_port() != 0 ? stONLINE : stOFFLINE;
}

void TProxyThread::SendData(const QString& value) {
    outlet_->SendData(value);
}

quint16 TProxyThread::listening_port() const {
    return server_ ? server_->listening_port.load() : 0;
}
