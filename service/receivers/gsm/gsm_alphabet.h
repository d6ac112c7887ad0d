#pragma once
// The GSM 7-bit default alphabet and its extension table (reached through the escape septet
// 0x1B): the characters an SMS can carry in 7-bit coding.

#include <QString>
#include <cstdint>
#include <optional>

inline constexpr std::uint8_t kGsm7Escape = 0x1B;

// The septets of one character: one for the default alphabet, two (escape, code) for the
// extension table; nothing when the character is not in the alphabet.
struct TGsm7Code {
    std::uint8_t count = 0;
    std::uint8_t septets[2] = {0, 0};
};
std::optional<TGsm7Code> gsm7_encode_char(char16_t c);

// The character of a septet of the default alphabet (escaped: of the extension table). An
// unknown extension code reads as its default-alphabet character, as the standard says.
char16_t gsm7_decode_char(std::uint8_t septet, bool escaped);

// True when every character of the text is in the alphabet or its extension table.
bool gsm7_fits(const QString& text);
