/*
 * Decodes a hexadecimal SMS-DELIVER PDU in one forward pass. A TOctets reader walks the octets in
 * order and records any read past the end, so the decoder checks ok() only after a group of reads.
 * The sender's semi-octets and the time stamp's swapped BCD digits become text through semi_octets
 * and bcd. The data coding scheme then picks 7-bit, 8-bit or UCS-2, and a flagged user data header
 * is scanned for concatenation fields before the text after it is unpacked.
 */
#include "service/receivers/gsm/sms_deliver_pdu.h"

#include "service/receivers/gsm/gsm_alphabet.h"

#include <QByteArray>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

namespace {

// Reads octets off the PDU; every read past its end makes the reader fail.
class TOctets {
public:
    explicit TOctets(QByteArray bytes) : bytes_(std::move(bytes)) {}
    bool ok() const { return ok_; }
    qsizetype left() const { return bytes_.size() - pos_; }
    // Past the end it returns 0 and marks the reader failed without moving, so a caller can read a
    // whole field and check ok() once.
    int next() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    QByteArray take(qsizetype n) {
        if (n < 0 || n > left()) {
            ok_ = false;
            return {};
        }
        const QByteArray out = bytes_.mid(pos_, n);
        pos_ += n;
        return out;
    }

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The septets of packed 7-bit data, after skip_bits bits.
QString unpack_gsm7(const QByteArray& data, int skip_bits, int septets) {
    QString text;
    bool escaped = false;
    for (int i = 0; i < septets; ++i) {
        const int pos = skip_bits + i * 7;
        int value = 0;
        for (int b = 0; b < 7; ++b) {
            const int bit = pos + b;
            // Bits are taken low bit first across octet boundaries; a bit beyond the data reads as
            // 0, so a short last octet gives zero bits rather than a read out of range.
            if (bit / 8 < data.size() && (static_cast<std::uint8_t>(data[bit / 8]) & (1 << (bit % 8))))
                value |= 1 << b;
        }
        // An escape septet only arms the extension table for the septet that follows. An escape at
        // the very end adds nothing, and a second escape in a row is decoded with the flag set.
        if (value == kGsm7Escape && !escaped) {
            escaped = true;
            continue;
        }
        text += QChar(gsm7_decode_char(static_cast<std::uint8_t>(value), escaped));
        escaped = false;
    }
    return text;
}

// The two decimal digits sit swapped in the octet: 0x21 gives 1 * 10 + 2 = 12.
int bcd(int octet) {
    return (octet & 0x0F) * 10 + ((octet >> 4) & 0x0F);
}

QString semi_octets(const QByteArray& octets, int digits) {
    QString out;
    for (int i = 0; i < digits; ++i) {
        const int o = static_cast<std::uint8_t>(octets[i / 2]);
        const int d = i % 2 ? o >> 4 : o & 0x0F;
        // A nibble of 0xF pads an odd digit count and ends the number; values 10 to 14 map to "*",
        // "#", "a", "b", "c".
        if (d == 0x0F)
            break;
        out += d < 10 ? QChar(u'0' + d) : QChar(u"*#abc"[d - 10]);
    }
    return out;
}

} // namespace

std::optional<TSmsDeliver> sms_deliver_decode(QByteArrayView hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    // fromHex skips characters it cannot read, so this comparison rejects input whose hex digits
    // do not pair up exactly into octets; only outer whitespace passes.
    if (bytes.size() * 2 != hex.trimmed().size())
        return std::nullopt;
    TOctets r(bytes);
    r.take(r.next()); // service centre
    const int first = r.next();
    if ((first & 0x03) != 0x00)
        return std::nullopt; // not an SMS-DELIVER
    TSmsDeliver sms;
    const int digits = r.next();
    const int type = r.next();
    // The length counts semi-octets, so 11 digits take (11 + 1) / 2 = 6 octets.
    const QByteArray address = r.take((digits + 1) / 2);
    if (!r.ok())
        return std::nullopt;
    // A name has its length in semi-octets too: 14 semi-octets are 56 bits, or 14 * 4 / 7 = 8
    // septets.
    if ((type & 0x70) == 0x50)
        sms.dnr = unpack_gsm7(address, 0, digits * 4 / 7);
    else
        sms.dnr = ((type & 0x70) == 0x10 ? QStringLiteral("+") : QString()) + semi_octets(address, digits);
    r.next(); // protocol identifier
    const int dcs = r.next();
    const QByteArray stamp = r.take(7);
    const int udl = r.next();
    if (!r.ok())
        return std::nullopt;
    const auto st = [&stamp](int i) { return bcd(static_cast<std::uint8_t>(stamp[i])); };
    const int tz_octet = static_cast<std::uint8_t>(stamp[6]);
    // The sign sits in bit 3 and is masked off before the BCD read. 0x40 gives +4 quarter hours
    // (UTC+1, "+04"); 0x8A becomes 0x82, read as 28 and made -28 (UTC-7).
    sms.tz = bcd(tz_octet & 0xF7) * ((tz_octet & 0x08) ? -1 : 1);
    sms.scts = QStringLiteral("%1/%2/%3,%4:%5:%6%7%8")
                   .arg(st(0), 2, 10, QChar(u'0'))
                   .arg(st(1), 2, 10, QChar(u'0'))
                   .arg(st(2), 2, 10, QChar(u'0'))
                   .arg(st(3), 2, 10, QChar(u'0'))
                   .arg(st(4), 2, 10, QChar(u'0'))
                   .arg(st(5), 2, 10, QChar(u'0'))
                   .arg(QChar(sms.tz < 0 ? u'-' : u'+'))
                   .arg(std::abs(sms.tz), 2, 10, QChar(u'0'));
    sms.ts =
        QDateTime(QDate(2000 + st(0), st(1), st(2)), QTime(st(3), st(4), st(5)), QTimeZone(sms.tz * 15 * 60));

    // The coding: general data coding (groups 0 to 3) and the message class group (0xF0).
    enum { Gsm7, Eight, Ucs2 } coding = Gsm7;
    // In the general groups bits 2 and 3 choose the alphabet, with the reserved value 3 read as
    // 7-bit; in the 0xF0 group only bit 2 counts; any other group stays 7-bit.
    if ((dcs & 0xC0) == 0x00)
        coding = ((dcs >> 2) & 0x03) == 1 ? Eight : ((dcs >> 2) & 0x03) == 2 ? Ucs2 : Gsm7;
    else if ((dcs & 0xF0) == 0xF0)
        coding = (dcs & 0x04) ? Eight : Gsm7;
    else if ((dcs & 0xF0) == 0xE0)
        coding = Ucs2;

    const QByteArray data = r.take(r.left());
    int header_octets = 0;
    if (first & 0x40) {
        if (data.isEmpty())
            return std::nullopt;
        // The first octet counts the header's remaining octets, so the header spans one more.
        header_octets = 1 + static_cast<std::uint8_t>(data[0]);
        if (header_octets > data.size())
            return std::nullopt;
        // Each element is an identifier, a length and that many octets. An element that would run
        // past the header stops the scan, and unknown elements are stepped over.
        for (int i = 1; i + 1 < header_octets;) {
            const int iei = static_cast<std::uint8_t>(data[i]);
            const int len = static_cast<std::uint8_t>(data[i + 1]);
            if (i + 2 + len > header_octets)
                break;
            const auto at = [&](int k) { return static_cast<std::uint8_t>(data[i + 2 + k]); };
            if (iei == 0x00 && len == 3) {
                sms.ref = QString::number(at(0));
                sms.max = QString::number(at(1));
                sms.sec = QString::number(at(2));
            } else if (iei == 0x08 && len == 4) {
                sms.ref = QString::number(at(0) << 8 | at(1));
                sms.max = QString::number(at(2));
                sms.sec = QString::number(at(3));
            }
            i += 2 + len;
        }
    }
    if (coding == Gsm7) {
        const int header_bits = header_octets * 8;
        // The header is padded to a septet boundary, and udl counts those septets along with the
        // text. A 6-octet header is 48 bits plus (7 - 48 % 7) % 7 = 1 fill bit, giving 49 bits or
        // 7 septets.
        const int skip = header_bits + (7 - header_bits % 7) % 7;
        const int septets = udl - skip / 7;
        // Refused when udl is smaller than the header or needs more than one octet beyond the
        // data; a shortfall of one octet decodes with its missing bits as zero.
        if (septets < 0 || (skip + septets * 7 + 7) / 8 > data.size() + 1)
            return std::nullopt;
        sms.text = unpack_gsm7(data, skip, septets);
    } else {
        const int length = std::min<int>(udl, static_cast<int>(data.size())) - header_octets;
        if (length < 0)
            return std::nullopt;
        const QByteArray body = data.mid(header_octets, length);
        if (coding == Eight) {
            sms.text = QString::fromLatin1(body);
        } else {
            // UCS-2 is read as big-endian pairs; an odd last octet is dropped.
            for (qsizetype i = 0; i + 1 < body.size(); i += 2)
                sms.text += QChar(static_cast<char16_t>(static_cast<std::uint8_t>(body[i]) << 8 |
                                                        static_cast<std::uint8_t>(body[i + 1])));
        }
    }
    return sms;
}
