#pragma once
// The dispatcher's proxy step: builds the monitord line of a queued telegram copy (ZVEI "300",
// FMS "310", POCSAG "320", each with a fresh Unix time and channel "0") and hands it to the
// monitord-format proxy. Without a running proxy a line is dropped silently.

#include "service/core/queues/proxy_queue_object.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <mutex>

class TPipelineContext;

// The local wall-clock time as whole seconds since 1970-01-01 00:00:00, without any zone
// conversion ("%d").
QString unix_timestamp(const QDateTime& local);

class TProxyLines {
public:
    // Takes one line; false when no proxy runs.
    using Sender = std::function<bool(const QString&)>;

    explicit TProxyLines(TPipelineContext& ctx) : ctx_(ctx) {}

    // The running proxy's input, or an empty function once it has ended (thread-safe).
    void set_sender(Sender sender);

    // The dispatcher's branch: one line for a ZVEI, POCSAG or FMS item; always succeeds.
    bool proxy_step(const TPROXY_QueueObject& item);

    void proxy_zvei_line(const QString& kind, const QString& time, const QString& channel,
                         const QString& code, const QString& code2, const QString& text);
    void proxy_pocsag_line(const QString& kind, const QString& time, const QString& channel,
                           const QString& code, const QString& code2, const QString& text);
    void proxy_fms_line(const QString& kind, const QString& time, const QString& channel,
                        const QString& kennung, const QString& status, const QString& baustufe,
                        const QString& richtung, const QString& tki, const QString& text);
    // "=> proxy_send_data [%s]" above level 2, then the line to the proxy.
    void proxy_send_data(const QString& line);
    // The pipeline clock's Unix time.
    QString unix_timestamp() const;

private:
    TPipelineContext& ctx_;
    std::mutex mutex_;
    Sender sender_;
};
