/*
 * Maps single UTF-16 code units to and from GSM 7-bit septets through two tables: kDefault,
 * indexed by septet, and kExtension, listing the codes reached after the escape. Encoding searches
 * the default table before the extension table, so any character found in kDefault comes out as a
 * single septet. Decoding uses the extension table only when the septet was escaped.
 */
#include "service/receivers/gsm/gsm_alphabet.h"

namespace {

// The default alphabet by septet; 0x1B (the escape) maps to a blank here and is never encoded.
constexpr char16_t kDefault[128] = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC', // 0x00
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5', // 0x08
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8', // 0x10
    u'\u03A3', u'\u0398', u'\u039E', u' ',      u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9', // 0x18
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',     // 0x20
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',      // 0x28
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',      // 0x30
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',      // 0x38
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',      // 0x40
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',      // 0x48
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',      // 0x50
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7', // 0x58
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',      // 0x60
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',      // 0x68
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',      // 0x70
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0', // 0x78
};

// One entry of the extension table: the septet that follows the escape, and the character it
// stands for.
struct TExtension {
    std::uint8_t code;
    char16_t c;
};
constexpr TExtension kExtension[] = {{0x0A, u'\f'}, {0x14, u'^'},     {0x28, u'{'}, {0x29, u'}'},
                                     {0x2F, u'\\'}, {0x3C, u'['},     {0x3D, u'~'}, {0x3E, u']'},
                                     {0x40, u'|'},  {0x65, u'\u20AC'}};

} // namespace

// A linear search over both tables. The escape index is skipped because kDefault holds a blank
// there. Without the skip, a space would encode as 0x1B instead of 0x20, since 0x1B comes first in
// the loop.
std::optional<TGsm7Code> gsm7_encode_char(char16_t c) {
    for (std::uint8_t i = 0; i < 128; ++i)
        if (kDefault[i] == c && i != kGsm7Escape)
            return TGsm7Code{1, {i, 0}};
    for (const TExtension& e : kExtension)
        if (e.c == c)
            return TGsm7Code{2, {kGsm7Escape, e.code}};
    return std::nullopt;
}

// Masking to seven bits keeps any input byte inside the 128 entries of kDefault. An escaped code
// with no entry in kExtension, including the escape itself, falls through to the default table.
char16_t gsm7_decode_char(std::uint8_t septet, bool escaped) {
    septet &= 0x7F;
    if (escaped)
        for (const TExtension& e : kExtension)
            if (e.code == septet)
                return e.c;
    return kDefault[septet];
}

// Tests each UTF-16 code unit on its own, so a surrogate pair is never in the alphabet. Empty text
// fits.
bool gsm7_fits(const QString& text) {
    for (const QChar c : text)
        if (!gsm7_encode_char(c.unicode()))
            return false;
    return true;
}
