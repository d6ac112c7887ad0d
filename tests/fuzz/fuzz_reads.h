#pragma once
// The input of a connection entry as the reads of a socket, split where the fuzzer chooses. Each
// read is written as a length byte, a repeat byte and that many bytes (a short last read takes what
// is left); the read arrives (repeat % 64) + 1 times in a row, so that a short input can still make
// a line longer than a buffer's limit. At most kMaxDelivered bytes arrive in all.

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>

namespace fuzz {

constexpr qsizetype kMaxDelivered = 256 * 1024;

struct Read {
    QByteArray bytes;
    int times = 1;
};

inline QList<Read> reads_of(const std::uint8_t* data, std::size_t size) {
    QList<Read> reads;
    qsizetype delivered = 0;
    std::size_t at = 0;
    while (at + 2 <= size && delivered < kMaxDelivered) {
        const std::size_t length = data[at];
        const int times = data[at + 1] % 64 + 1;
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        Read r{QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(take)), times};
        at += take;
        delivered += r.bytes.size() * times;
        reads << r;
    }
    return reads;
}

} // namespace fuzz
