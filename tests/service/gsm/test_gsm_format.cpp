// The GSM modem's formats as tables: SMS-SUBMIT PDUs (checked against hand-worked PDUs), the
// part boundaries of 7-bit and UCS-2 texts, SMS-DELIVER decoding, the AT line reader and the
// signal-quality mapping.

#include "common/text/sms_number.h"
#include "service/receivers/gsm/at_line_reader.h"
#include "service/receivers/gsm/gsm_signal_quality.h"
#include "service/receivers/gsm/sms_deliver_pdu.h"
#include "service/receivers/gsm/sms_submit_pdu.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// --- SMS-SUBMIT ---

TEST(GsmSubmit, SinglePartsAgainstHandWorkedPdus) {
    // Each case gives the number, the text, the coding expected, the whole PDU in hex as handed to
    // AT+CMGS with its leading 00, and the TPDU length, which leaves that first octet out.
    const struct {
        const char* number;
        QString text;
        TSmsCoding coding;
        QByteArray pdu;
        int length;
    } cases[] = {
        // the well-known "hellohello" to +46708251358
        {"+46708251358", "hellohello", TSmsCoding::Gsm7, "0001000B916407281553F800000AE8329BFD4697D9EC37",
         22},
        // a national number: type 0x81, odd digit count padded with F
        {"0123", "Hello", TSmsCoding::Gsm7,
         "000100048110320000"
         "05C8329BFD06",
         14},
        {"012", "Hello", TSmsCoding::Gsm7,
         "000100038110F20000"
         "05C8329BFD06",
         14},
        // umlauts of the default alphabet: Ä 0x5B, ü 0x7E
        {"0123", QString::fromUtf8("Äü"), TSmsCoding::Gsm7,
         "000100048110320000"
         "025B3F",
         11},
        // the euro sign from the extension table: escape 0x1B, 0x65 (two septets)
        {"0123", QString::fromUtf8("€"), TSmsCoding::Gsm7,
         "000100048110320000"
         "029B32",
         11},
        // outside the alphabet: UCS-2, one code unit each; a surrogate pair as two
        {"0123", QString::fromUtf8("ж"), TSmsCoding::Ucs2,
         "000100048110320008"
         "020436",
         11},
        {"+49", QString::fromUtf8("a😀"), TSmsCoding::Ucs2,
         "00010002919400"
         "08"
         "060061D83DDE00",
         14},
        // an empty text
        {"1", "", TSmsCoding::Gsm7,
         "0001000181F10000"
         "00",
         8},
    };
    for (const auto& c : cases) {
        // Reference 0 is passed because a text that fits one SMS gets no concatenation header, so
        // the reference never shows in the PDU.
        const TSmsSubmit s = sms_submit_pdus(QString::fromLatin1(c.number), c.text, 0);
        ASSERT_EQ(s.parts.size(), 1) << c.number;
        EXPECT_EQ(s.coding, c.coding) << c.pdu.constData();
        EXPECT_EQ(s.parts[0].pdu, c.pdu);
        EXPECT_EQ(s.parts[0].tpdu_length, c.length) << c.pdu.constData();
        // The PDU starts with the 00 octet for an empty service-centre address, and the TPDU
        // length leaves it out: for "hellohello" the 46 hex digits make 23 octets, so the length
        // is 22.
        EXPECT_EQ(s.parts[0].tpdu_length, s.parts[0].pdu.size() / 2 - 1);
        EXPECT_FALSE(s.cut);
    }
}

// The user-data length of each part (septets for 7-bit, octets for UCS-2).
QList<int> udls(const TSmsSubmit& s) {
    QList<int> out;
    for (const TSmsSubmitPart& p : s.parts) {
        // 00 | first MR len type digits... PID DCS UDL
        const QByteArray tpdu = QByteArray::fromHex(p.pdu.mid(2));
        // tpdu[2] counts address digits, not octets. Two digits share an octet, so "0123" takes (4
        // + 1) / 2 = 2 octets, and "012", padded with F, also takes (3 + 1) / 2 = 2.
        const int digits = static_cast<unsigned char>(tpdu[2]);
        // The digit octets begin at index 4, behind the first octet, MR, length and type; PID and
        // DCS follow them. With "0123" the UDL is found at 4 + 2 + 2 = 8.
        out << static_cast<unsigned char>(tpdu[4 + (digits + 1) / 2 + 2]);
    }
    return out;
}

TEST(GsmSubmit, PartBoundaries) {
    const QString a = QStringLiteral("a");
    const QString zh = QString::fromUtf8("ж");
    const QString euro = QString::fromUtf8("€");
    const QString smile = QString::fromUtf8("😀");
    // The header 05 00 03 ref count seq is 6 octets; with one fill bit it takes 49 bits, that is 7
    // septets. That leaves 160 - 7 = 153 septets per 7-bit part, and (140 - 6) / 2 = 67 units per
    // UCS-2 part.
    const struct {
        const char* what;
        QString text;
        QList<int> udl; // with a header: 7 septets / 6 octets of it included
    } cases[] = {
        {"160 septets fit one SMS", a.repeated(160), {160}},
        {"161 go as 153 + 8", a.repeated(161), {7 + 153, 7 + 8}},
        {"an escape pair counts two", a.repeated(159) + euro, {7 + 153, 7 + 8}},
        {"an escape pair is never split", a.repeated(152) + euro + a.repeated(10), {7 + 152, 7 + 12}},
        {"70 UCS-2 units fit one SMS", zh.repeated(70), {140}},
        {"71 go as 67 + 4", zh.repeated(71), {6 + 134, 6 + 8}},
        {"a surrogate pair is never split", zh.repeated(66) + smile + zh.repeated(4), {6 + 132, 6 + 12}},
    };
    for (const auto& c : cases) {
        // The escape case: 152 'a' plus the two septets of € make 154, one more than 153, so €
        // opens part 2 together with the ten 'a' (2 + 10 = 12). The surrogate case: 66 + 2 = 68
        // units is over 67, so the pair opens part 2, which holds 6 units, 12 octets.
        const TSmsSubmit s = sms_submit_pdus(QStringLiteral("0123"), c.text, 7);
        EXPECT_EQ(udls(s), c.udl) << c.what;
    }
}

TEST(GsmSubmit, ConcatenationHeaderAndPacking) {
    // 159 'a' and "Hi": part 2 carries "aaaaaaHi" behind the header 05 00 03 ref count seq and one
    // fill bit
    const TSmsSubmit s =
        sms_submit_pdus(QStringLiteral("0123"), QStringLiteral("a").repeated(159) + "Hi", 0x2A);
    // Part 2's UDL of 0F is 15 septets: the 7 of the header plus the 6 'a' left after 159 - 153,
    // plus "Hi". Concatenated parts start with first octet 41 rather than the 01 of single parts,
    // and the header carries the 0x2A passed as reference.
    ASSERT_EQ(s.parts.size(), 2);
    EXPECT_EQ(s.parts[1].pdu, "004100048110320000"
                              "0F"
                              "0500032A0202"
                              "C2E170381C46A601");
    // Part 1 is full: its UDL is A0, which is 160 septets, and its sequence number is 01.
    EXPECT_TRUE(s.parts[0].pdu.startsWith("004100048110320000A00500032A0201"));
    // That is 9 octets up to the DCS including the leading 00, 1 UDL octet, 6 header octets and 8
    // octets of packed text (57 bits): 24 octets in all, minus the leading 00, gives 23.
    EXPECT_EQ(s.parts[1].tpdu_length, 23);
}

TEST(GsmSubmit, AtMostTenParts) {
    // 1530 = 10 × 153 fills ten parts exactly.
    const TSmsSubmit fits = sms_submit_pdus(QStringLiteral("1"), QStringLiteral("b").repeated(1530), 1);
    EXPECT_EQ(fits.parts.size(), 10);
    EXPECT_FALSE(fits.cut);
    // One character more is cut off rather than starting an eleventh part. The last part's header
    // then reads reference 01, count 0A, sequence 0A.
    const TSmsSubmit cut = sms_submit_pdus(QStringLiteral("1"), QStringLiteral("b").repeated(1531), 1);
    EXPECT_EQ(cut.parts.size(), 10);
    EXPECT_TRUE(cut.cut);
    EXPECT_TRUE(cut.parts[9].pdu.contains("050003010A0A"));
}

TEST(GsmSubmit, NumbersTakenOrRefused) {
    const struct {
        const char* number;
        bool valid;
    } cases[] = {{"0123", true},
                 {"+491701234567", true},
                 {" 0123 ", true},
                 {"1", true},
                 {"12345678901234567890", true},
                 {"123456789012345678901", false},
                 {"", false},
                 {"+", false},
                 {"01x3", false},
                 {"0123;AT", false},
                 {"++49", false},
                 {"0 123", false},
                 {"\"0123\"", false}};
    // Blanks around the number pass, but a blank inside it does not. Only one leading + is allowed
    // and everything else must be digits. 20 digits pass and 21 fail; an empty number and a lone +
    // also fail.
    for (const auto& c : cases)
        EXPECT_EQ(sms_number_valid(QString::fromLatin1(c.number)), c.valid) << c.number;
}

// --- SMS-DELIVER ---

TEST(GsmDeliver, DecodesSenderStampAndText) {
    // Each case holds the PDU, then the sender, the stamp in the modem's text form, the text and
    // tz, which in every case equals the two-digit offset shown in scts.
    const struct {
        const char* what;
        QByteArray pdu;
        QString dnr, scts, text;
        int tz;
    } cases[] = {
        {"7-bit, service centre given",
         "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", "27838890001",
         "99/03/29,15:16:59+08", "hellohello", 8},
        {"UCS-2, international sender",
         "0004"
         "0C91947110325476"
         "0008"
         "62212101000040"
         "04"
         "00C420AC",
         "+491701234567", "26/12/12,10:00:00+04", QString::fromUtf8("Ä€"), 4},
        {"8-bit data as Latin-1",
         "0004"
         "0C91947110325476"
         "0004"
         "62212101000048"
         "03"
         "414243",
         "+491701234567", "26/12/12,10:00:00-04", "ABC", -4},
        {"7-bit with an escape",
         "0004"
         "0C91947110325476"
         "0000"
         "62212101000040"
         "02"
         "9B32",
         "+491701234567", "26/12/12,10:00:00+04", QString::fromUtf8("€"), 4},
        {"alphanumeric sender",
         "0004"
         "08D04479790E"
         "0000"
         "62212101000040"
         "02"
         "C834",
         "Dres", "26/12/12,10:00:00+04", "Hi", 4},
    };
    for (const auto& c : cases) {
        const auto sms = sms_deliver_decode(c.pdu);
        ASSERT_TRUE(sms) << c.what;
        EXPECT_EQ(sms->dnr, c.dnr) << c.what;
        EXPECT_EQ(sms->scts, c.scts) << c.what;
        EXPECT_EQ(sms->tz, c.tz) << c.what;
        EXPECT_EQ(sms->text, c.text) << c.what;
    }
    const auto stamp = sms_deliver_decode("0004"
                                          "0C91947110325476"
                                          "0008"
                                          "62212101000040"
                                          "04"
                                          "00C420AC");
    // The offset counts quarter hours: +04 is one hour, so 10:00 local is 09:00 UTC, and the
    // two-digit year 26 is read as 2026.
    EXPECT_EQ(stamp->ts.toUTC(), QDateTime(QDate(2026, 12, 12), QTime(9, 0), QTimeZone::utc()));
}

TEST(GsmDeliver, ConcatenatedPartAndMalformedPdus) {
    // part 2 of 2, reference 0x2A, "Hi" behind the header and its fill bit
    const auto part = sms_deliver_decode("0044"
                                         "0C91947110325476"
                                         "0000"
                                         "62212101000040"
                                         "09"
                                         "0500032A0202"
                                         "9069");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->text, "Hi");
    // The reference comes back as the decimal string "42" for 0x2A; count and sequence are also
    // strings.
    EXPECT_EQ(part->ref, "42");
    EXPECT_EQ(part->max, "2");
    EXPECT_EQ(part->sec, "2");
    // Refused inputs: empty, too short for a header, an address cut off, a stamp cut off, an
    // SMS-SUBMIT instead of a DELIVER, a header-flagged PDU whose UDL of 9 is followed by only one
    // octet, and text that is not hex.
    for (const char* bad : {"", "00", "0004",
                            "0004"
                            "0C9194711032",
                            "0004"
                            "0C91947110325476"
                            "0000"
                            "622121",
                            "0001000B916407281553F800000AE8329BFD4697D9EC37", // a SUBMIT
                            "0044"
                            "0C91947110325476"
                            "0000"
                            "62212101000040"
                            "09"
                            "FF",
                            "zz"})
        EXPECT_FALSE(sms_deliver_decode(bad)) << bad;
}

// --- the AT line reader ---

TEST(GsmLineReader, FinalResultsUnsolicitedCodesAndThePrompt) {
    using K = TAtLine::Kind;
    // Lines end with \r\n and blank lines yield nothing. The echoed command comes back as an
    // Answer. +CMTI and RING are Unsolicited even between an answer and OK, and the line after
    // +CMT is its UnsolicitedData. "> " counts as a Prompt without a line end only while nothing
    // follows it. Only a line that is exactly OK counts as Ok.
    const struct {
        const char* what;
        QList<QByteArray> chunks;
        QList<TAtLine> lines;
    } cases[] = {
        {"echo, answer, an unsolicited code between answer and OK",
         {"AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\n+CMTI: \"SM\",4\r\n\r\nOK\r\n"},
         {{K::Answer, "AT+CSQ"},
          {K::Answer, "+CSQ: 17,99"},
          {K::Unsolicited, "+CMTI: \"SM\",4"},
          {K::Ok, "OK"}}},
        {"the errors",
         {"\r\nERROR\r\n\r\n+CME ERROR: 10\r\n\r\n+CMS ERROR: 500\r\n"},
         {{K::Error, "ERROR"}, {K::Error, "+CME ERROR: 10"}, {K::Error, "+CMS ERROR: 500"}}},
        {"a line split across reads", {"\r\n+CME ERR", "OR: 1", "0\r", "\n"}, {{K::Error, "+CME ERROR: 10"}}},
        {"the prompt without a line end", {"\r\n> "}, {{K::Prompt, ">"}}},
        {"the prompt ends its line",
         {"\r\n> ", "\r\n+CMGS: 12\r\n\r\nOK\r\n"},
         {{K::Prompt, ">"}, {K::Answer, "+CMGS: 12"}, {K::Ok, "OK"}}},
        {"no prompt while more follows", {"\r\n> x"}, {}},
        {"a +CMT and its PDU",
         {"\r\n+CMT: ,23\r\n0791\r\n\r\nRING\r\n"},
         {{K::Unsolicited, "+CMT: ,23"}, {K::UnsolicitedData, "0791"}, {K::Unsolicited, "RING"}}},
        {"an answer that looks like OK is not", {"OKAY\r\n"}, {{K::Answer, "OKAY"}}},
    };
    for (const auto& c : cases) {
        // A fresh reader per case; an unfinished line is kept between feeds, so the split case
        // yields its one line only when the last \n arrives.
        TAtLineReader reader;
        QList<TAtLine> got;
        for (const QByteArray& chunk : c.chunks)
            got += reader.feed(chunk).lines;
        EXPECT_EQ(got, c.lines) << c.what;
    }
}

TEST(GsmLineReader, OverlongTailIsDropped) {
    TAtLineReader reader;
    // 70 KiB with no line end yields no lines, every byte is reported as dropped, and the next
    // complete line is still read normally.
    const auto r = reader.feed(QByteArray(70 * 1024, 'x'));
    EXPECT_TRUE(r.lines.isEmpty());
    EXPECT_EQ(r.dropped, 70 * 1024);
    EXPECT_EQ(reader.feed("OK\r\n").lines, QList<TAtLine>({{TAtLine::Ok, "OK"}}));
}

// --- signal quality ---

TEST(GsmSignal, QualityTable) {
    const struct {
        int from, to;
        TGSMQualityStatus quality;
    } cases[] = {{-5, 1, gsmqualNONE},  {2, 9, gsmqualPOOR},     {10, 14, gsmqualOK},
                 {15, 19, gsmqualGOOD}, {20, 30, gsmqualBETTER}, {31, 31, gsmqualPERFECT},
                 {32, 98, gsmqualNONE}, {99, 99, gsmqualERROR},  {100, 120, gsmqualNONE}};
    // Every value of each inclusive range is tried, negatives and values above 99 included; only
    // 99 maps to gsmqualERROR.
    for (const auto& c : cases)
        for (int v = c.from; v <= c.to; ++v)
            EXPECT_EQ(gsm_signal_quality(v), c.quality) << v;
}

} // namespace
