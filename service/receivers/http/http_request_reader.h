#pragma once
// Reads the HTTP/1.x requests of one connection with the http-parser library. Bytes are fed as
// they arrive; reading stops at the end of each request (the bytes after it belong to the next
// one) and at a refusal: a malformed request (400), a head above the head limit (431) or a body
// above the body limit (413). The request target is kept exactly as sent, never decoded.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

struct THttpRequest {
    QByteArray method; // "GET", "HEAD", ...
    QByteArray target; // as sent
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool keep_alive = false; // the connection may carry a further request
    bool upgrade = false;    // the client asks for another protocol (WebSocket)

    // The value of the first header of that name (compared without regard to case); null when
    // there is none.
    QByteArray header(QByteArrayView name) const;
    // The target up to its first "?", and what follows that "?" (empty without one).
    QByteArray path() const;
    QByteArray query() const;
};

struct THttpLimits {
    qsizetype max_head = 16 * 1024;
    qsizetype max_body = 64 * 1024;
};

class THttpRequestReader {
public:
    enum class TState { Reading, Complete, Refused };

    explicit THttpRequestReader(THttpLimits limits = {});
    ~THttpRequestReader();
    THttpRequestReader(const THttpRequestReader&) = delete;
    THttpRequestReader& operator=(const THttpRequestReader&) = delete;

    // Feeds the bytes that follow those fed before; returns how many of them were taken (none
    // once the request is complete or refused).
    qsizetype feed(QByteArrayView data);

    TState state() const { return state_; }
    // Bytes of the current request have been fed.
    bool started() const { return started_; }
    // The head of the current request has been read whole (method, target, headers).
    bool head_complete() const { return head_complete_; }
    // The request read so far; whole once the state is Complete.
    const THttpRequest& request() const { return request_; }
    // For a refusal: the status to answer (400, 413 or 431) and the reason for the log.
    int refusal_status() const { return refusal_status_; }
    const QString& refusal_reason() const { return refusal_reason_; }

    // Starts on the next request of the same connection.
    void next();

    struct Parser;

private:
    void refuse(int status, const QString& reason);

    THttpLimits limits_;
    std::unique_ptr<Parser> parser_;
    THttpRequest request_;
    TState state_ = TState::Reading;
    bool started_ = false;
    bool head_complete_ = false;
    bool last_was_value_ = false;
    qsizetype head_bytes_ = 0;
    int refusal_status_ = 0;
    QString refusal_reason_;
};
