// The Windows-1252 codec: the code page's own places, Latin-1 places, the open places, and
// characters it cannot hold.

#include "common/text/windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, DecodesAndEncodesEachPlace) {
    struct Case {
        const char* bytes;
        const char16_t* text;
    };
    const Case cases[] = {
        {"AT+CTSP=1,3,130\r\n", u"AT+CTSP=1,3,130\r\n"},
        {"\x80", u"\u20AC"},                     // euro sign
        {"\x84\x93\x94", u"\u201E\u201C\u201D"}, // quotes
        {"\x96\x97", u"\u2013\u2014"},           // dashes
        {"\x8A\x8E\x9A\x9E\x9F", u"\u0160\u017D\u0161\u017E\u0178"},
        {"Stra\xDF"
         "e \xC4\xD6\xDC\xE4\xF6\xFC",
         u"Straße ÄÖÜäöü"},
        {"\xA0\xFF", u"\u00A0\u00FF"},                               // Latin-1 places
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"}, // open places
    };
    for (const Case& c : cases) {
        const QByteArray bytes(c.bytes);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(windows1252_decode(bytes), text) << c.bytes;
        EXPECT_EQ(windows1252_encode(text), bytes) << c.bytes;
    }
}

TEST(Windows1252, EveryByteReadsBackUnchanged) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = windows1252_decode(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(windows1252_encode(text), all);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(windows1252_encode(u"a\u0100b"), QByteArray("a?b"));
    EXPECT_EQ(windows1252_encode(u"\u4E2D"), QByteArray("?"));
    // a character outside the basic plane is one mark, not two
    EXPECT_EQ(windows1252_encode(QString::fromUtf8("x\xF0\x9F\x94\xA5y")), QByteArray("x?y"));
}
