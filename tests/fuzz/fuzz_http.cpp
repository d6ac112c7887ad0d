// Fuzz entry for the HTTP servers' request reader and the trigger's token search: the bytes of
// one connection, split into reads where the fuzzer chooses, with small limits so that both are
// reached.
//
// Input layout: the reads (fuzz_reads.h).

#include "service/receivers/http/http_request_reader.h"
#include "service/receivers/http/http_trigger_tokens.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

namespace {

constexpr THttpLimits limits{.max_head = 512, .max_body = 256};

struct Outcome {
    QList<THttpRequest> requests;
    THttpRequestReader::TState state = THttpRequestReader::TState::Reading;
    int refusal = 0;

    bool operator==(const Outcome& o) const {
        if (requests.size() != o.requests.size() || state != o.state || refusal != o.refusal)
            return false;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const THttpRequest &a = requests.at(i), &b = o.requests.at(i);
            if (a.method != b.method || a.target != b.target || a.headers != b.headers || a.body != b.body ||
                a.keep_alive != b.keep_alive || a.upgrade != b.upgrade)
                return false;
        }
        return true;
    }
};

// Feeds the reads as a connection does: each complete request is taken and the reader goes on
// with the bytes after it, until a refusal or an upgrade ends the conversation.
Outcome read_all(const QList<QByteArray>& reads) {
    THttpRequestReader reader(limits);
    Outcome out;
    QByteArray pending;
    for (const QByteArray& read : reads) {
        pending += read;
        while (!pending.isEmpty() && reader.state() == THttpRequestReader::TState::Reading) {
            const qsizetype n = reader.feed(pending);
            fuzz::check(n >= 0 && n <= pending.size(), "takes no more than it was given");
            pending.remove(0, n);
            if (reader.state() == THttpRequestReader::TState::Complete) {
                const THttpRequest& r = reader.request();
                fuzz::check(r.body.size() <= limits.max_body, "the body stays within its limit");
                fuzz::check(r.target.size() <= limits.max_head, "the target stays within the head");
                for (const QString& token : http_trigger_tokens(r.path())) {
                    fuzz::check(token.size() == 6 && token.startsWith(QLatin1String("port")),
                                "a token is port + 2");
                    fuzz::check(token.at(4).isDigit() && token.at(5).isDigit(), "two digits");
                    fuzz::check(r.path().contains(token.toLatin1()), "the token stands in the path");
                }
                out.requests << r;
                if (r.upgrade || !r.keep_alive)
                    return out.state = reader.state(), out;
                reader.next();
            } else if (n == 0) {
                break;
            }
        }
        if (reader.state() == THttpRequestReader::TState::Refused)
            break;
    }
    out.state = reader.state();
    out.refusal = reader.refusal_status();
    fuzz::check(out.state != THttpRequestReader::TState::Refused ||
                    (out.refusal == 400 || out.refusal == 413 || out.refusal == 431),
                "a refusal is 400, 413 or 431");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QList<QByteArray> reads;
    QByteArray whole;
    for (const fuzz::Read& read : fuzz::reads_of(data, size))
        for (int t = 0; t < read.times; ++t) {
            reads << read.bytes;
            whole += read.bytes;
        }
    const Outcome split = read_all(reads);
    // Where the reads were split changes nothing.
    fuzz::check(split == read_all({whole}), "the requests do not depend on the reads");
    // The token search alone, on the raw bytes.
    const QStringList tokens = http_trigger_tokens(whole);
    fuzz::check(tokens.size() <= whole.size() / 6, "tokens do not overlap");
    return 0;
}
