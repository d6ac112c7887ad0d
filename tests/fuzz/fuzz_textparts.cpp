// Fuzz entry for the text-processing pieces that read a received message: the lines of each
// delimiter, the dollar blocks, the keyword extraction and the expression groups.
//
// Input layout: one byte of flags (bits 0-2: the delimiter, bit 3: the text as raw UTF-16), then
// the text. Its first line is used as keyword and stop keyword and as an expression.

#include "common/regex/regexpr_error.h"
#include "service/intake/text/textverarbeitung.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    using fuzz::check;
    const QString text =
        fuzz::text_of(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)),
                      (data[0] & 8) != 0);
    static const char* const delimiters[] = {"", "CRLF", ", ", " ", "||", "$BLOCK", "$", "\n"};
    const QString delimiter = QString::fromLatin1(delimiters[data[0] & 7]);

    const TTextLines lines = textverarbeitung_lines(text, delimiter);
    check(lines.lines.size() <= text.size() + 1, "no more lines than characters");
    check(split_dollar_blocks(text).size() <= 15, "at most fifteen blocks");
    for (const QString& block : split_dollar_blocks(text))
        check(block.size() < text.size(), "a block lies inside the text");

    const QString first = text.section(QLatin1Char('\n'), 0, 0).left(40);
    if (!first.isEmpty()) {
        const QString joined = lines.joined();
        for (const bool remove : {false, true}) {
            check(get_text_from_list(lines, first, remove, QString()).size() <= joined.size(),
                  "a line or less");
            check(get_text_from_list(lines, first, remove, first.right(3)).size() <= joined.size(),
                  "a span of the joined text");
        }
        try {
            regex_groups(joined.left(2000), first);
        } catch (const TRegExprError&) {
        }
    }
    return 0;
}
