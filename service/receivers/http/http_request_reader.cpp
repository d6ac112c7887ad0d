/*
 * Wraps one http_parser whose callbacks write into the reader's request and flags, reaching the
 * reader through the parser's data pointer. feed hands bytes to the parser, holding the head to
 * its limit. It stops on completion, where the parser pauses, or on a refusal from a limit or a
 * parse error. next resets everything for the following request on the same connection.
 */
#include "service/receivers/http/http_request_reader.h"

#include <http_parser.h>

#include <algorithm>
#include <climits>

QByteArray THttpRequest::header(QByteArrayView name) const {
    // A linear search where the first match wins, so a repeated header yields only its first
    // value.
    for (const auto& [field, value] : headers)
        if (QByteArrayView(field).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray THttpRequest::path() const {
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray THttpRequest::query() const {
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// The parser and its callbacks; as a nested class it works on the reader's members directly.
struct THttpRequestReader::Parser {
    http_parser parser{};
    http_parser_settings settings{};

    explicit Parser(THttpRequestReader& reader) {
        settings.on_message_begin = [](http_parser* p) {
            of(p).started_ = true;
            return 0;
        };
        settings.on_url = [](http_parser* p, const char* at, size_t n) {
            of(p).request_.target.append(at, qsizetype(n));
            return 0;
        };
        settings.on_header_field = [](http_parser* p, const char* at, size_t n) {
            THttpRequestReader& r = of(p);
            // The parser may hand a name or a value in several pieces; a new pair starts only when
            // a name follows a value, so the pieces of one name join.
            if (r.last_was_value_ || r.request_.headers.isEmpty())
                r.request_.headers.emplace_back();
            r.last_was_value_ = false;
            r.request_.headers.last().first.append(at, qsizetype(n));
            return 0;
        };
        settings.on_header_value = [](http_parser* p, const char* at, size_t n) {
            THttpRequestReader& r = of(p);
            if (r.request_.headers.isEmpty())
                r.request_.headers.emplace_back();
            r.last_was_value_ = true;
            r.request_.headers.last().second.append(at, qsizetype(n));
            return 0;
        };
        settings.on_headers_complete = [](http_parser* p) {
            THttpRequestReader& r = of(p);
            r.head_complete_ = true;
            r.request_.method = http_method_str(static_cast<http_method>(p->method));
            r.request_.keep_alive = http_should_keep_alive(p) != 0;
            r.request_.upgrade = p->upgrade != 0;
            // ULLONG_MAX marks a request without Content-Length; a declared length above the limit
            // is refused before any body arrives. Returning -1 makes the parser stop with an
            // error, which feed never inspects because the state is already Refused.
            if (p->content_length != ULLONG_MAX && p->content_length > quint64(r.limits_.max_body)) {
                r.refuse(413, QStringLiteral("Inhalt größer als %1 Bytes").arg(r.limits_.max_body));
                return -1;
            }
            return 0;
        };
        settings.on_body = [](http_parser* p, const char* at, size_t n) {
            THttpRequestReader& r = of(p);
            // Written as a subtraction from the limit so the sum cannot overflow; this also
            // catches chunked bodies, which declare no length.
            if (qsizetype(n) > r.limits_.max_body - r.request_.body.size()) {
                r.refuse(413, QStringLiteral("Inhalt größer als %1 Bytes").arg(r.limits_.max_body));
                return -1;
            }
            r.request_.body.append(at, qsizetype(n));
            return 0;
        };
        settings.on_message_complete = [](http_parser* p) {
            of(p).state_ = TState::Complete;
            http_parser_pause(p, 1); // the bytes after this request belong to the next one
            return 0;
        };
        reset(reader);
    }

    void reset(THttpRequestReader& reader) {
        http_parser_init(&parser, HTTP_REQUEST);
        // Set again after each init so the callbacks keep finding the reader.
        parser.data = &reader;
    }

    static THttpRequestReader& of(http_parser* p) { return *static_cast<THttpRequestReader*>(p->data); }
};

THttpRequestReader::THttpRequestReader(THttpLimits limits)
    : limits_(limits), parser_(std::make_unique<Parser>(*this)) {}

THttpRequestReader::~THttpRequestReader() = default;

// Must follow a Complete request before the next bytes are fed; the limits stay.
void THttpRequestReader::next() {
    parser_->reset(*this);
    request_ = {};
    state_ = TState::Reading;
    started_ = false;
    head_complete_ = false;
    last_was_value_ = false;
    head_bytes_ = 0;
    refusal_status_ = 0;
    refusal_reason_.clear();
}

void THttpRequestReader::refuse(int status, const QString& reason) {
    // The first refusal wins and keeps its status and reason.
    if (state_ == TState::Refused)
        return;
    state_ = TState::Refused;
    refusal_status_ = status;
    refusal_reason_ = reason;
}

qsizetype THttpRequestReader::feed(QByteArrayView data) {
    qsizetype taken = 0;
    while (state_ == TState::Reading && taken < data.size()) {
        qsizetype chunk = data.size() - taken;
        if (!head_complete_) {
            // The head is fed no further than its limit: a head that has not ended by then is
            // refused, whatever follows.
            const qsizetype room = limits_.max_head - head_bytes_;
            // Example: with a 16384-byte limit and 16000 head bytes fed, at most 384 more are fed;
            // at 16384 without the head's end, the answer is 431.
            if (room <= 0) {
                refuse(431, QStringLiteral("Kopf größer als %1 Bytes").arg(limits_.max_head));
                break;
            }
            chunk = std::min(chunk, room);
        }
        const bool in_head = !head_complete_;
        const size_t n =
            http_parser_execute(&parser_->parser, &parser_->settings, data.data() + taken, size_t(chunk));
        taken += qsizetype(n);
        // Bytes of a chunk that reach past the head's end still count here, but head_complete_
        // then ends the check.
        if (in_head)
            head_bytes_ += qsizetype(n);
        if (state_ != TState::Reading)
            break; // complete (the parser paused) or refused by a limit
        const auto error = HTTP_PARSER_ERRNO(&parser_->parser);
        // Not reached after a pause, since the state check above comes first.
        if (error != HPE_OK) {
            refuse(400, QString::fromLatin1(http_errno_description(error)));
            break;
        }
        // The parser stopped short without an error code; this is treated as malformed.
        if (qsizetype(n) < chunk) {
            refuse(400, QStringLiteral("unerwartetes Ende der Anfrage"));
            break;
        }
    }
    return taken;
}
