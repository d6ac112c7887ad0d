#pragma once
// What the decoder fuzz entries share: the input cut into lines as a decoder client cuts the data
// of its connection, each line cut into fields, and a check that ends the run on a broken promise.

#include "common/text/delphi_text.h"
#include "service/receivers/decoders/telnet_line_buffer.h"
#include "tests/fuzz/fuzz_check.h"

#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace decoder_fuzz {

constexpr int kMaxLines = 256;

// The fields of each complete line of `data` (bytes read as Latin-1; CR ends a line), at most
// kMaxLines lines.
inline QList<QStringList> lines_of(const std::uint8_t* data, std::size_t size, QChar separator) {
    TTelnetLineBuffer buffer;
    const TTelnetBlock block =
        buffer.feed(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QList<QStringList> out;
    for (const QString& line : block.lines) {
        if (out.size() >= kMaxLines)
            break;
        out << delphi_split_fields(line, separator);
    }
    return out;
}

using fuzz::check;

} // namespace decoder_fuzz
