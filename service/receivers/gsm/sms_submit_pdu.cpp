/*
 * Turns a number and a text into SMS-SUBMIT PDUs. The text first becomes units, one per character,
 * with a 7-bit escape pair or a UCS-2 surrogate pair counted as one unit, so split cuts only
 * between units. A text that fits one SMS stays a single part. Otherwise the units go into parts
 * of 153 septets or 134 octets, trimmed to max_parts. Each part becomes its own TPDU with the
 * address field, the coding and, when concatenated, a header ahead of the body.
 */
#include "service/receivers/gsm/sms_submit_pdu.h"

#include "service/receivers/gsm/gsm_alphabet.h"

#include <vector>

namespace {

constexpr int kSingleSeptets = 160;
constexpr int kPartSeptets = 153; // 160 less the header (6 octets) and its fill bit
constexpr int kSingleUnits = 70;  // UCS-2 code units
constexpr int kPartUnits = 67;    // (140 - 6) / 2

using Unit = std::vector<std::uint8_t>; // the septets or octets of one character (or pair)

// The address field: digit count, type, the digits as swapped semi-octets padded with F.
QByteArray address_field(const QString& number) {
    // Example: "+4917" gives 4 digits, type 0x91 and octets 0x94 0x71; an odd count pads with F,
    // so "123" ends in 0xF3.
    const bool international = number.startsWith(u'+');
    const QString digits = international ? number.mid(1) : number;
    QByteArray out;
    out.append(static_cast<char>(digits.size()));
    out.append(static_cast<char>(international ? 0x91 : 0x81));
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int low = digits[i].unicode() - u'0';
        const int high = i + 1 < digits.size() ? digits[i + 1].unicode() - u'0' : 0xF;
        out.append(static_cast<char>((high << 4) | low));
    }
    return out;
}

// The text as units: each unit stays whole within one part.
std::vector<Unit> gsm7_units(const QString& text) {
    // Reached only after gsm7_fits accepted the text, so each character has a code here.
    std::vector<Unit> units;
    for (const QChar c : text) {
        const auto code = gsm7_encode_char(c.unicode());
        units.push_back(Unit(code->septets, code->septets + code->count));
    }
    return units;
}

std::vector<Unit> ucs2_units(const QString& text) {
    std::vector<Unit> units;
    for (qsizetype i = 0; i < text.size(); ++i) {
        Unit u;
        const auto add = [&u](char16_t c) {
            u.push_back(static_cast<std::uint8_t>(c >> 8));
            u.push_back(static_cast<std::uint8_t>(c & 0xFF));
        };
        add(text[i].unicode());
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            add(text[++i].unicode());
        units.push_back(std::move(u));
    }
    return units;
}

// Cuts the units into parts of at most `limit` elements each.
std::vector<Unit> split(const std::vector<Unit>& units, std::size_t limit) {
    // Starts with one empty part; a unit that would overflow the current part opens a new one, so
    // a part may end short of the limit.
    std::vector<Unit> parts(1);
    for (const Unit& u : units) {
        if (parts.back().size() + u.size() > limit)
            parts.emplace_back();
        parts.back().insert(parts.back().end(), u.begin(), u.end());
    }
    return parts;
}

// Septets packed into octets, low bit first, after `skip_bits` bits of header and fill.
QByteArray pack_septets(const Unit& septets, int skip_bits) {
    const int bits = skip_bits + static_cast<int>(septets.size()) * 7;
    // Only the octets after the header are returned. With skip 49 and 153 septets that is (1120 +
    // 7) / 8 - 6 = 134 octets, and writing starts at bit 1, after the fill bit.
    QByteArray out((bits + 7) / 8 - skip_bits / 8, '\0');
    int pos = skip_bits % 8; // header octets are written by the caller
    for (std::uint8_t s : septets) {
        for (int b = 0; b < 7; ++b, ++pos)
            if (s & (1 << b))
                out[pos / 8] = static_cast<char>(out[pos / 8] | (1 << (pos % 8)));
    }
    return out;
}

} // namespace

TSmsSubmit sms_submit_pdus(const QString& number, const QString& text, std::uint8_t reference,
                           int max_parts) {
    TSmsSubmit result;
    result.coding = gsm7_fits(text) ? TSmsCoding::Gsm7 : TSmsCoding::Ucs2;
    const bool gsm7 = result.coding == TSmsCoding::Gsm7;
    const std::vector<Unit> units = gsm7 ? gsm7_units(text) : ucs2_units(text);
    std::size_t total = 0;
    for (const Unit& u : units)
        total += u.size();
    // A single SMS holds 160 septets or 140 octets; totals count septets, so an escape pair costs
    // two.
    const std::size_t single = gsm7 ? kSingleSeptets : kSingleUnits * 2;
    std::vector<Unit> parts =
        total <= single ? std::vector<Unit>{} : split(units, gsm7 ? kPartSeptets : kPartUnits * 2);
    // An empty text fits, so it gives one part with an empty body and a user data length of 0.
    if (parts.empty()) {
        Unit whole;
        for (const Unit& u : units)
            whole.insert(whole.end(), u.begin(), u.end());
        parts.push_back(std::move(whole));
    }
    if (static_cast<int>(parts.size()) > max_parts) {
        parts.resize(static_cast<std::size_t>(max_parts));
        result.cut = true;
    }
    const bool concatenated = parts.size() > 1;
    const QByteArray address = address_field(number);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        QByteArray tpdu;
        tpdu.append(static_cast<char>(concatenated ? 0x41 : 0x01)); // SMS-SUBMIT, UDHI when concatenated
        tpdu.append('\0');                                          // message reference: the modem's
        tpdu.append(address);
        tpdu.append('\0');                                  // protocol identifier
        tpdu.append(static_cast<char>(gsm7 ? 0x00 : 0x08)); // data coding scheme
        QByteArray header;
        if (concatenated)
            header = QByteArray::fromRawData("\x05\x00\x03", 3) + static_cast<char>(reference) +
                     static_cast<char>(parts.size()) + static_cast<char>(i + 1);
        const Unit& body = parts[i];
        if (gsm7) {
            const int header_bits = static_cast<int>(header.size()) * 8;
            const int fill = (7 - header_bits % 7) % 7;
            // With the 6-octet header, 48 bits and 1 fill bit make 7 septets, so a full 153-septet
            // part has udl 160.
            const int udl = (header_bits + fill) / 7 + static_cast<int>(body.size());
            tpdu.append(static_cast<char>(udl));
            tpdu.append(header);
            tpdu.append(pack_septets(body, header_bits + fill));
        } else {
            // For UCS-2 the length counts octets, header included: at most 6 + 134 = 140.
            tpdu.append(static_cast<char>(header.size() + static_cast<qsizetype>(body.size())));
            tpdu.append(header);
            tpdu.append(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
        }
        // tpdu_length leaves out the "00" service centre octet added in front.
        result.parts.append({QByteArray("00") + tpdu.toHex().toUpper(), static_cast<int>(tpdu.size())});
    }
    return result;
}
