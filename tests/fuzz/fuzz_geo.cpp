// Fuzz entry for the coordinates search in alarm texts and the hexadecimal helpers.
//
// Input layout: one byte of flags (bits 0-1: log level, bit 2: the text as raw UTF-16), then the
// text. The text goes through the coordinates search, and through HexToInt, HexToString and
// text_to_hex.

#include "common/text/hex_text.h"
#include "service/intake/geo/geo_class.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using fuzz::check;

void coordinates(const QString& text, int level) {
    TGEOClass geo;
    geo.setLogging_Level(level);
    geo.setLogging([](const QString&) {});
    const bool found = geo.set_text(text);
    check(found == geo.get_geodata_found(), "the answer is what the getter says");
    check(std::isfinite(geo.get_latitude_double()) && std::isfinite(geo.get_longitude_double()),
          "coordinates read as finite numbers");
}

void hex(const QString& text) {
    bool logged = false;
    const auto log = [&logged](const QString&) { logged = true; };

    const int n = HexToInt(text, log);
    if (!logged) {
        QString digits = text.toLower();
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        check(QString::number(static_cast<quint32>(n), 16) == digits, "a number read without complaint");
    }

    logged = false;
    const QString decoded = HexToString(text, log);
    check(logged ? decoded.size() < text.size() / 2 : decoded.size() == text.size() / 2,
          "one character per pair, up to a bad pair");

    // For texts of one byte per character, text_to_hex and HexToString undo each other.
    const QString latin1 = QString::fromLatin1(text.toLatin1());
    const QString hex_text = text_to_hex(latin1);
    check(hex_text.size() == 2 * latin1.size() && HexToString(hex_text) == latin1, "hexadecimal round trip");
    quint32 bytes = 0;
    for (const QChar c : latin1.left(4))
        bytes = bytes * 256 + c.unicode();
    check(HexToInt(text_to_hex(latin1.left(4))) == static_cast<int>(bytes), "four bytes as one number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString text =
        fuzz::text_of(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
                      (data[0] & 4) != 0);
    coordinates(text, data[0] & 3);
    hex(text);
    return 0;
}
