// Table tests of the SDS decoder with header and user-data pairs as TETRA radios report them.

#include "common/text/delimited_text.h"
#include "service/receivers/sds/sds_decode.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace {

// One call of the received-data callback, with its fields in the callback's order.
struct Delivery {
    QString service, protocol, calling, calling_type, called, called_type, text;
};

// Hexadecimal user data: the given bytes, then the Latin-1 bytes of the text.
QString hex(std::initializer_list<int> bytes, const QByteArray& latin1 = {}) {
    // Each value becomes one byte, and toHex().toUpper() gives two upper-case digits per byte;
    // {0x02, 0x01} with "ab" gives "02016162".
    QByteArray raw;
    for (int b : bytes)
        raw.append(static_cast<char>(b));
    raw.append(latin1);
    return QString::fromLatin1(raw.toHex().toUpper());
}

// Every test gets a fresh decoder whose log lines and deliveries are collected here and whose
// clock returns now, so a test moves time by changing now.
class SdsDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        decoder.setLoggingData([this](const QString& line) { log << line; });
        decoder.setReceivedData([this](const QString& service, const QString& protocol,
                                       const QString& calling, const QString& calling_type,
                                       const QString& called, const QString& called_type,
                                       const QString& text) {
            deliveries.push_back({service, protocol, calling, calling_type, called, called_type, text});
        });
        decoder.set_clock([this] { return now; });
    }
    // Matches a whole line exactly, not a substring (QStringList::contains).
    bool logged(const QString& line) const { return log.contains(line); }
    QStringList texts() const {
        QStringList t;
        for (const Delivery& d : deliveries)
            t << d.text;
        return t;
    }

    TSDS_Decode decoder;
    QStringList log;
    std::vector<Delivery> deliveries;
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));
};

// --- Whole messages --------------------------------------------------------------------------

struct WholeCase {
    const char* name;
    // Control-centre variant passed to set_ils; empty for the default.
    const char* ils;
    QString header;
    QString data;
    std::optional<QString> text; // delivered text; nullopt: nothing delivered
    QString protocol;
    // A line that must appear exactly in the log; empty skips the check.
    QString expected_log;
};

// gtest prints a parameter through PrintTo; printing only the name keeps failure output short.
void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.name;
}

class SdsWholeMessage : public SdsDecodeTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(SdsWholeMessage, DecodesToText) {
    const WholeCase& c = GetParam();
    decoder.set_ils(QString::fromLatin1(c.ils));
    // Every status flag is allowed except index 4, so the one case expecting "Status senden nicht
    // erlaubt" because of a flag meets the single refused flag.
    decoder.Fini_tetra_status_fzg.fill(true);
    decoder.Fini_tetra_status_fzg[4] = false;
    // Decoding happens within this call, so deliveries and log are complete right after it.
    decoder.set_input_data(c.header, c.data);

    if (c.text) {
        ASSERT_EQ(deliveries.size(), 1u) << log.join('\n').toStdString();
        EXPECT_EQ(deliveries[0].text, *c.text);
        // The protocol is the first user-data byte as two hex digits: "8007" gives "80", and a
        // 0x02 first byte gives "02".
        EXPECT_EQ(deliveries[0].protocol, c.protocol);
    } else {
        EXPECT_EQ(deliveries.size(), 0u);
    }
    if (!c.expected_log.isEmpty()) {
        EXPECT_TRUE(logged(c.expected_log)) << log.join('\n').toStdString();
    }
    // A whole message must leave no part held, whatever the case.
    EXPECT_EQ(decoder.part_count(), 0);
}

// Six fields in the order service, calling identity and type, called identity and type, then the
// length.
const QString kHeader = QStringLiteral("12,2621234567,0,2627654321,1,96");

// Cases include a leading blank with CR LF, UCS2 data with a lone last byte that is dropped, a
// non-hex pair read as a 0 byte, and truncated data that logs an error and delivers nothing; the
// lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Messages, SdsWholeMessage,
    ::testing::Values(
        WholeCase{"StatusFive", "", "13,2621234567,0,2627654321,0,16", "8007", QStringLiteral("5"), "80",
                  "Fahrzeug-Status -> [5]"},
        WholeCase{"StatusEight", "", "13,2621234567,0,2627654321,0,16", "800A", QStringLiteral("8"), "80",
                  ""},
        WholeCase{"StatusOneWithCrLf", "", " 13,2621234567,0,2627654321,0,16\r\n", "8003\r\n",
                  QStringLiteral("1"), "80", "2:[8003]"},
        WholeCase{"StatusFlagCleared", "", "13,2621234567,0,2627654321,0,16", "8006", std::nullopt, "",
                  "Status senden nicht erlaubt"},
        WholeCase{"StatusUnknown", "", "13,2621234567,0,2627654321,0,16", "8002", std::nullopt, "",
                  "!! unbekannt"},
        WholeCase{"StatusService109", "", "109,2621234567,0,2627654321,0,16", "800B", QStringLiteral("9"),
                  "80", ""},
        WholeCase{"StatusWrongLength", "", "13,2621234567,0,2627654321,0,24", "800700", std::nullopt, "",
                  "Status senden nicht erlaubt"},
        WholeCase{"SimpleTextLatin1", "", kHeader, hex({0x02, 0x01}, "Brand \xC4rztehaus"),
                  QStringLiteral("Brand Ärztehaus"), "02", "Protocol Identifier: Simple Text Messaging"},
        WholeCase{"SimpleTextUcs2", "", kHeader, hex({0x02, 0x1A, 0x00, 'H', 0x00, 'i', 0x00, 0xDF}),
                  QStringLiteral("Hiß"), "02", "UCS2 Nachricht"},
        WholeCase{"SimpleTextUcs2OddByte", "", kHeader, hex({0x02, 0x1A, 0x00, 'O', 0x00, 'K', 0x00}),
                  QStringLiteral("OK"), "02", "UCS2 Nachricht"},
        WholeCase{"SimpleTextEmpty", "", kHeader, hex({0x02, 0x01}), std::nullopt, "",
                  "kein Versand, da text leer"},
        WholeCase{"TextOtherByte3LongStartsAt9", "", kHeader,
                  hex({0x82, 0x04, 0x1F, 0x01, 0x31, 0x32, 0x33, 0x34, 0x35}, "B3 Wohnhaus"),
                  QStringLiteral("B3 Wohnhaus"), "82", "Message reference:[1F]"},
        WholeCase{"TextOtherByte3ShortStartsAt0", "", "12,2621234567,0,2627654321,1,8",
                  hex({0x82, 0x04, 0x01, 0x01}), QString::fromLatin1("\x82\x04\x01\x01", 4), "82",
                  "SDS-Transfer"},
        WholeCase{"TextIlsLaStartsAt4", "la", kHeader, hex({0x82, 0x04, 0x01, 0x0D}, "THL 1 Person"),
                  QStringLiteral("THL 1 Person"), "82", "ILS LA"},
        WholeCase{"ConcatenatedIlsRStartsAt4", "R", kHeader, hex({0x8C, 0x04, 0x01, 0x8D}, "F2 Zimmerbrand"),
                  QStringLiteral("F2 Zimmerbrand"), "8C", "ILS R"},
        WholeCase{"TextByte5LengthFiveStartsAt11", "", kHeader,
                  hex({0x82, 0x04, 0x01, 0x0D, 0x05, 0x00, 0x03, 0x11, 0x01, 0x01, 0x00}, "RD 1"),
                  QStringLiteral("RD 1"), "82", "StartPosition:[11]"},
        WholeCase{"FourFieldHeader", "", "12,2627654321,1,96", hex({0x02, 0x01}, "Probealarm"),
                  QStringLiteral("Probealarm"), "02", "called party identity (Empfänger):[2627654321]"},
        WholeCase{"LocationReportLoggedOnly", "", "12,2621234567,0,2627654321,0,84",
                  QStringLiteral("0A0A7B2C3D4E5F6071829304050"), std::nullopt, "",
                  "PDU Type Short Location message"},
        WholeCase{"UnsupportedProtocol", "", kHeader, hex({0x05, 0x01}, "x"), std::nullopt, "",
                  "Protocol Identifier: unsupported"},
        WholeCase{"NonHexPairReadsAsZero", "", kHeader, QStringLiteral("0201") + hex({}, "ab") + "ZZ",
                  QString::fromLatin1("ab\0", 3), "02",
                  "Hex2Int Error:[\'ZZ\' is not a hexadecimal number] Data:[ZZ]"},
        WholeCase{"EmptyData", "", kHeader, QString(), std::nullopt, "",
                  "!!! Error CTSDSR_data [byte 0 beyond the user data of 0 bytes]"},
        WholeCase{"TruncatedTransportLayer", "r", kHeader, hex({0x82, 0x04, 0x01}), std::nullopt, "",
                  "!!! Error CTSDSR_data [byte 3 beyond the user data of 3 bytes]"}),
    [](const ::testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// Fields are taken by count: six or more give both identities and ignore any extra, four give only
// the called one, two give none; a quoted field keeps its inner blank.
TEST_F(SdsDecodeTest, DeliversHeaderFieldsByFieldCount) {
    struct Case {
        QString header;
        Delivery expected;
    };
    const Case cases[] = {
        {"12,2621234567,0,2627654321,1,96", {"12", "02", "2621234567", "0", "2627654321", "1", "Test"}},
        {"12,2621234567,0,2627654321,1,96,extra", {"12", "02", "2621234567", "0", "2627654321", "1", "Test"}},
        {"12,2627654321,1,96", {"12", "02", "", "", "2627654321", "1", "Test"}},
        {"12,96", {"12", "02", "", "", "", "", "Test"}},
        {"12, \"26276 54321\" ,1,96", {"12", "02", "", "", "26276 54321", "1", "Test"}},
    };
    for (const Case& c : cases) {
        // Cleared for each case because the fixture keeps collecting across calls.
        deliveries.clear();
        decoder.set_input_data(c.header, hex({0x02, 0x01}, "Test"));
        ASSERT_EQ(deliveries.size(), 1u) << c.header.toStdString();
        const Delivery& d = deliveries[0];
        EXPECT_EQ(d.service, c.expected.service);
        EXPECT_EQ(d.protocol, c.expected.protocol);
        EXPECT_EQ(d.calling, c.expected.calling) << c.header.toStdString();
        EXPECT_EQ(d.calling_type, c.expected.calling_type);
        EXPECT_EQ(d.called, c.expected.called) << c.header.toStdString();
        EXPECT_EQ(d.called_type, c.expected.called_type);
        EXPECT_EQ(d.text, c.expected.text);
    }
    // A length that is no number reads as 0: no protocol text, but the text is still decoded.
    deliveries.clear();
    decoder.set_input_data("12,2621234567,0,2627654321,1,abc", hex({0x02, 0x01}, "Test"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].protocol, QString());
}

// Splits at commas and whitespace; empty fields between commas are kept and a trailing comma adds
// one, a quoted item keeps commas and blanks with doubled quotes turned into one, an unclosed
// quote runs to the end, and whitespace alone gives an empty list.
TEST_F(SdsDecodeTest, SplitsHeaderAtCommasBlanksAndKeepsQuotedItems) {
    EXPECT_EQ(split_delimited_text("a,b c"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(split_delimited_text("a,,b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(split_delimited_text("a,"), QStringList({"a", ""}));
    EXPECT_EQ(split_delimited_text("  \"x, \"\"y\"\"\" ,z"), QStringList({"x, \"y\"", "z"}));
    EXPECT_EQ(split_delimited_text("\"open"), QStringList({"open"}));
    EXPECT_TRUE(split_delimited_text("").isEmpty());
    EXPECT_TRUE(split_delimited_text(" \t\r\n").isEmpty());
}

// --- Messages in parts -----------------------------------------------------------------------

// One part of a message with a user data header as control centres of the "la" kind send it.
QString udh_part(int total, int current, const QByteArray& text, int reference = 0x21) {
    // The last three bytes before the text are reference, total and current, one byte each.
    return hex({0x8A, 0x04, 0x01, 0x0D, 0x05, 0x00, 0x03, reference, total, current}, text);
}

// Parts are joined in arrival order; a repeat of part 1 with identical content is logged and not
// stored again, so only two parts are held after part 2.
TEST_F(SdsDecodeTest, JoinsThreePartsInArrivalOrderAndIgnoresRepeats) {
    decoder.set_ils("LA");
    decoder.set_input_data(kHeader, udh_part(3, 1, "F3 Brand Lagerhalle, "));
    decoder.set_input_data(kHeader, udh_part(3, 1, "F3 Brand Lagerhalle, ")); // repeated by the network
    EXPECT_TRUE(logged("=> identisch PartMessage [0]"));
    decoder.set_input_data(kHeader, udh_part(3, 2, "Industriestr. 4, "));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(logged("UDH, parts_max NICHT erreicht, warte auf weitere SDS"));
    EXPECT_EQ(decoder.part_count(), 2);

    // The third part reaches the total of 3, so the joined text is delivered once and nothing is
    // left held.
    decoder.set_input_data(kHeader, udh_part(3, 3, "Musterstadt"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "F3 Brand Lagerhalle, Industriestr. 4, Musterstadt");
    EXPECT_EQ(deliveries[0].protocol, "8A");
    EXPECT_EQ(deliveries[0].calling, "2621234567");
    EXPECT_TRUE(logged("UDH parts aktuell:[3] max:[3]"));
    EXPECT_TRUE(logged("Nachricht zeilenbasiert:"));
    EXPECT_EQ(decoder.part_count(), 0);
    EXPECT_EQ(decoder.message_in_memory(), QString());
}

// Where the text starts depends on the variant set by set_ils; each case is a one-part message,
// and for the default variant the X of XText is skipped.
TEST_F(SdsDecodeTest, PartStartAndCountsFollowTheControlCentreVariant) {
    struct Case {
        const char* ils;
        QString data;
        QString text;
        QString log;
    };
    const Case cases[] = {
        // byte 4 + 5
        {"am", hex({0x8A, 0x04, 0x01, 0x0D, 0x06, 0x00, 0x03, 0x21, 0x01, 0x01, 0xFF}, "Text"), "Text",
         "StartPosition:[11]"},
        {"in", udh_part(1, 1, "Text"), "Text", "ILS IN"},
        {"selectric", udh_part(1, 1, "Text"), "Text", "SELECTRIC"},
        {"", udh_part(1, 1, "XText"), "Text", "Byte 5 Länge:5"},
        {"r", hex({0x8A, 0x04, 0x01, 0x8D, 0x07, 0, 0, 0, 0, 0, 0, 0x01, 0x01}, "Text"), "Text", "ILS R"},
        {"n", hex({0x8A, 0x04, 0x01, 0x8D, 0x0A, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0, 0, 0}, "Text"), "Text",
         "ILS N"},
        {"ed", hex({0x8A, 0x04, 0x01, 0x8D, 0x0A, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0, 0, 0}, "Text"), "Text",
         "StartPosition:[16]"},
    };
    for (const Case& c : cases) {
        deliveries.clear();
        log.clear();
        // Variants are given in lower case here; other tests use "LA" and "R" for the same kinds.
        decoder.set_ils(c.ils);
        decoder.set_input_data(kHeader, c.data);
        ASSERT_EQ(deliveries.size(), 1u) << c.ils << "\n" << log.join('\n').toStdString();
        EXPECT_EQ(deliveries[0].text, c.text) << c.ils;
        EXPECT_TRUE(logged(c.log)) << c.ils << "\n" << log.join('\n').toStdString();
    }
}

// A total of 0 can never be reached, so the part stays held and nothing is delivered.
TEST_F(SdsDecodeTest, PartWithoutTotalStaysHeld) {
    decoder.set_ils("la");
    decoder.set_input_data(kHeader, udh_part(0, 0, "Teil"));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(decoder.part_count(), 1);
    EXPECT_EQ(decoder.message_in_memory(), "Teil");
}

// Parts are kept for 60 s: at exactly 60 s the old part still counts beside the new one, and one
// second later it is dropped when the next part arrives, so it is missing from the joined text.
TEST_F(SdsDecodeTest, PartsOlderThanTheTimeOutAreDropped) {
    decoder.set_ils("la");
    decoder.set_input_data(kHeader, udh_part(2, 1, "alt "));
    now = now.addSecs(60);
    decoder.set_input_data(kHeader, udh_part(3, 1, "neu 1 "));
    EXPECT_EQ(decoder.part_count(), 2); // exactly 60 s is still kept
    now = now.addSecs(1);
    decoder.set_input_data(kHeader, udh_part(3, 2, "neu 2 "));
    EXPECT_EQ(decoder.part_count(), 2);
    decoder.set_input_data(kHeader, udh_part(3, 3, "neu 3"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "neu 1 neu 2 neu 3");
}

// Parts without a total are joined until the text ends with the mark; the run from the 0x02 byte
// to the 0x03 byte is cut out, the ESC byte is gone before delivery, and trailing blanks after '#'
// still count as ending with it.
TEST_F(SdsDecodeTest, EndMarkDeliversJoinedTextOnlyWhenItEndsWithTheMark) {
    decoder.set_ils("la");
    decoder.Fmessage_udh_end_string = "#";
    decoder.set_input_data(kHeader, udh_part(0, 0,
                                             "Alarm \x02"
                                             "ab\x05"
                                             "c\x03"
                                             "Feuerwehr "));
    EXPECT_TRUE(deliveries.empty());
    decoder.set_input_data(kHeader, udh_part(0, 0, "Musterstadt\x1B#  "));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "Alarm Feuerwehr Musterstadt#  ");
    EXPECT_TRUE(logged("UDH, letzte Pos ok, verarbeite Nachricht"));
    EXPECT_TRUE(logged("replaceTextBetweenControlCodes (1):[Alarm Feuerwehr Musterstadt\x1B#  ]"));
    EXPECT_TRUE(logged("filterNonValidCharacters:[Alarm Feuerwehr Musterstadt\x1B#  ]"));
    EXPECT_EQ(decoder.part_count(), 0);

    // A line break inside the framing keeps the run as text; an LF mark is logged as #10.
    deliveries.clear();
    decoder.Fmessage_udh_end_string = "\n";
    decoder.set_input_data(kHeader, udh_part(0, 0,
                                             "\x01"
                                             "a\nb\x05"
                                             "c\x03"
                                             "Ende\n"));
    // Only the control bytes 0x01, 0x05 and 0x03 go; the text between them stays.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "a\nbcEnde\n");
    EXPECT_TRUE(logged("SDS Enderkennung String:[#10]"));
    // A carriage return is a line break too.
    decoder.set_input_data(kHeader, udh_part(0, 0,
                                             "\x02"
                                             "a\rb\x05"
                                             "c\x03"
                                             "Ende\n"));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].text, "a\rbcEnde\n");
}

// A whole message is delivered at once, while the held part keeps waiting for its mark and is not
// joined to it.
TEST_F(SdsDecodeTest, WholeMessageIsDeliveredWhileAnEndMarkIsSet) {
    decoder.Fmessage_udh_end_string = "#";
    decoder.set_ils("la");
    decoder.set_input_data(kHeader, udh_part(0, 0, "gehalten "));
    decoder.set_input_data(kHeader, hex({0x02, 0x01}, "Einzelnachricht ohne Marke"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, "Einzelnachricht ohne Marke");
    EXPECT_EQ(decoder.message_in_memory(), "gehalten "); // the held part is left alone
}

// --- Truncated and malformed data ------------------------------------------------------------

TEST_F(SdsDecodeTest, EveryTruncationOfRealMessagesIsHandled) {
    // Messages from the cases above, each cut to every length from 0 to its full size in hex
    // digits, odd lengths that split a byte included.
    const QString samples[] = {
        "8007",
        hex({0x02, 0x1A, 0x00, 'H', 0x00, 'i'}),
        hex({0x82, 0x04, 0x1F, 0x01, 0x31, 0x32, 0x33, 0x34, 0x35}, "B3 Wohnhaus"),
        udh_part(2, 1, "Teil eins"),
        hex({0x8A, 0x04, 0x01, 0x8D, 0x0A, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0}, "Text"),
        QStringLiteral("0A0A7B2C3D4E5F6071829304050"),
    };
    const char* variants[] = {"", "am", "la", "r", "n", "selectric"};
    // Headers with six, four, two and no fields.
    const QString headers[] = {"13,1,0,2,0,16", "12,1,0,2,0,200", "12,2,0,1", "12,200", ""};
    decoder.Fdebuglevel = 99;
    decoder.Fini_tetra_status_fzg.fill(true);
    for (const char* ils : variants) {
        decoder.set_ils(ils);
        for (const QString& header : headers) {
            for (const QString& sample : samples) {
                for (qsizetype n = 0; n <= sample.size(); ++n) {
                    log.clear();
                    deliveries.clear();
                    decoder.set_input_data(header, sample.left(n));
                    // An error line with this exact prefix marks a failed decode.
                    const bool failed = log.filter("!!! Error CTSDSR_data").size() > 0;
                    if (failed) { // a failed message delivers nothing
                        EXPECT_TRUE(deliveries.empty()) << header.toStdString() << " " << n;
                    }
                    // However the data is cut, a call delivers at most once.
                    EXPECT_LE(deliveries.size(), 1u);
                }
            }
        }
    }
}

} // namespace
