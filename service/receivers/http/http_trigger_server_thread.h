#pragma once
// The HTTP trigger server: simple devices and scripts raise an alarm by calling a URL. Any method
// and any path; the target as sent, up to its first "?" and never decoded, is searched from left
// to right for "port" followed by two digits, and each token is handed to `ReceivedData` in the
// server's thread, in order. The reply is 200 without content, or 500 when a token could not be
// handled (the later tokens of the request are still handed on).

#include "service/core/receiver.h"

#include <QHostAddress>
#include <QStringList>
#include <functional>
#include <memory>

class THttpServer;
struct THttpRequest;
struct THttpResponse;

class THTTPTriggerServerThread : public TReceiver {
public:
    using LogFn = std::function<void(const QString&)>;
    // One token; false (or an exception) when it could not be handled.
    using ReceivedFn = std::function<bool(const QString& token)>;

    THTTPTriggerServerThread(quint16 port, int debuglevel, LogFn LoggingData, ReceivedFn ReceivedData,
                             QHostAddress address = QHostAddress(QHostAddress::Any));
    ~THTTPTriggerServerThread() override;

    QString name() const override { return QStringLiteral("HTTPTriggerServerThread"); }
    void start() override;
    void stop() override;
    TServiceStatus status() const override;
    quint16 port() const; // 0 while not listening

private:
    THttpResponse request(const THttpRequest& request, const QString& peer);
    void log(const QString& text) const;

    const int debuglevel_;
    const LogFn log_;
    const ReceivedFn received_;
    std::unique_ptr<THttpServer> server_;
};
