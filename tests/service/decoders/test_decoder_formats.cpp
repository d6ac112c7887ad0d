// The decoder formats alone: one line's fields to a telegram or to the log lines of its rejection,
// exactly as the service writes them.

#include "common/text/hex_text.h"
#include "service/receivers/decoders/fms32_format.h"
#include "service/receivers/decoders/monitord_format.h"
#include "service/receivers/decoders/poc32_format.h"
#include "tests/service/decoders/telegram_print.h"

#include <gtest/gtest.h>

namespace {

// A fixed "now" makes every time check in these tests independent of the real clock.
const QDateTime Now(QDate(2024, 5, 1), QTime(12, 0, 0));

// at() gives a time relative to Now in the 19-character POC32 shape. For example, at(-20) is
// "01.05.2024 11:59:40".
QString at(int offset) {
    return Now.addSecs(offset).toString("dd.MM.yyyy HH:mm:ss");
}

// ---------------------------------------------------------------- POC32

TEST(Poc32Format, TimeShapeTtlAndRic) {
    // An empty telegram ({}) means the line must yield none. The log list is the whole result log,
    // so any extra line fails the case.
    struct Case {
        const char* name;
        QStringList feld;
        int debug;
        QStringList log;
        TDecoderTelegram telegram;
    };
    const QString t20 = at(-20);
    // The ttl is 30 s and the deviation is absolute: 30 s ahead passes, 31 s behind is rejected,
    // and 3600 s ahead is logged as 3600. Only the first character of the function field is kept
    // ("a1" gives "a"). A missing or blank RIC yields neither a telegram nor a log line, even when
    // the time is also bad, so the RIC is checked before the time. A value in the right shape but
    // with an impossible date ("32.13.2024 25:61:00") gets the "!!! Error" line instead of
    // "ungültig".
    const Case cases[] = {
        {"20 s old within ttl 30",
         {t20, "b", "c", "1234567", "e", "a1", "Feuer"},
         1,
         {},
         TPocsagTelegram{"1234567", "a", "Feuer", Now.addSecs(-20), asPOC32}},
        {"at debug level 2 the fields come first",
         {t20, "b", "c", "1234567", "e", "a", "Feuer"},
         2,
         {"poc32: " + t20 + "|b|c|1234567|e|a|Feuer"},
         TPocsagTelegram{"1234567", "a", "Feuer", Now.addSecs(-20), asPOC32}},
        {"exactly ttl ahead",
         {at(30), "", "", "1234567", "", "b", "x"},
         1,
         {},
         TPocsagTelegram{"1234567", "b", "x", Now.addSecs(30), asPOC32}},
        {"one second beyond ttl",
         {at(-31), "", "", "1234567", "", "c", "x"},
         1,
         {"!! poc32: Zeit [" + at(-31) + "] weicht 31 s ab (ttl 30 s), Telegramm verworfen [1234567|c]"},
         {}},
        {"far ahead",
         {at(3600), "", "", "1234567", "", "", "x"},
         1,
         {"!! poc32: Zeit [" + at(3600) + "] weicht 3600 s ab (ttl 30 s), Telegramm verworfen [1234567|]"},
         {}},
        {"wrong shape",
         {"2024-05-01 12:00:00", "", "", "1234567", "", "d", "x"},
         1,
         {"!! poc32: Zeit [2024-05-01 12:00:00] ungültig, Telegramm verworfen [1234567|d]"},
         {}},
        {"one character short",
         {"01.05.2024 12:00:0", "", "", "1234567", "", "d", "x"},
         1,
         {"!! poc32: Zeit [01.05.2024 12:00:0] ungültig, Telegramm verworfen [1234567|d]"},
         {}},
        {"no RIC: the password prompt", {"Password: "}, 1, {}, {}},
        {"blank RIC", {"x", "", "", "  ", "", "a", "x"}, 1, {}, {}},
        {"empty line", {}, 1, {}, {}},
        {"the shape but no date",
         {"32.13.2024 25:61:00", "", "", "1234567", "", "a", "x"},
         1,
         {"!!! Error poc32_dataevent: ['32.13.2024 25:61:00' is not a valid date and time]"},
         {}},
        {"fields beyond the seventh are not read",
         {t20, "", "", "1", "", "a", "T", "8", "9"},
         2,
         {"poc32: " + t20 + "|||1||a|T"},
         TPocsagTelegram{"1", "a", "T", Now.addSecs(-20), asPOC32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At debug level 1 an accepted line logs nothing. At level 2 the joined fields are logged
        // first, cut to seven.
        const TDecoderResult r = poc32_telegram(c.feld, Now, 30, c.debug);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.telegram, c.telegram);
    }
}

// ---------------------------------------------------------------- FMS32

TEST(Fms32Format, KindFromTheFirstField) {
    struct Case {
        QString first;
        TFMS32Kommando before;
        TFMS32Kommando kind;
    };
    // A first field that is part of a kind word picks that kind. An empty first field, an unknown
    // word, or a word in the wrong letter case keeps the kind of the line before.
    const Case cases[] = {
        {"FMSTlg", ZVEI, FMSTlg}, {"ZVEI", FMSTlg, ZVEI}, {"POC", FMSTlg, POC},
        {"Tlg", POC, FMSTlg},     {"O", FMSTlg, POC}, // a part of "POC" (later words win)
        {"", ZVEI, ZVEI},         {"XY", POC, POC},       {"zvei", FMSTlg, FMSTlg}, // case counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(fms32_kommando(c.first, c.before), c.kind) << c.first.toStdString();
}

// Builds a 13-field FMSTlg line: identifier at 0, status at 5, direction at 7, text at 12, all
// others empty. The kind's log line shows them in the order identifier|status|text|direction.
QStringList fmstlg(const QString& kennung, const QString& status, const QString& richtung,
                   const QString& text) {
    return {kennung, "", "", "", "", status, "", richtung, "", "", "", "", text};
}

TEST(Fms32Format, KindsAndStatusConversion) {
    struct Case {
        const char* name;
        TFMS32Kommando kind;
        QStringList feld;
        QStringList log; // after the line of all fields
        TDecoderTelegram telegram;
    };
    // Direction "0" keeps the status text as it came, letters included. Direction "1" reads the
    // status as a decimal integer and writes it as one hex digit: "10" gives "A" and "15" gives
    // "F". A non-number or an empty status there logs an error and yields no telegram. Direction
    // "2" yields nothing and logs nothing more. ZVEI joins fields 1 and 2 with a dash, so missing
    // fields give "-". For POC, functions 1 to 4 are lowered by one, and 0, 5 and 12 become empty;
    // either way a "(korrigiert)" line is logged.
    const Case cases[] = {
        {"status from a vehicle as it stands",
         FMSTlg,
         fmstlg("12345678", "3", "0", ""),
         {"fms32:FMSTlg:12345678|3||0"},
         TFmsTelegram{"12345678", "3", "", "0"}},
        {"a letter from a vehicle is left to the filter",
         FMSTlg,
         fmstlg("12345678", "A", "0", ""),
         {"fms32:FMSTlg:12345678|A||0"},
         TFmsTelegram{"12345678", "A", "", "0"}},
        {"status to a vehicle in hexadecimal",
         FMSTlg,
         fmstlg("12345678", "10", "1", "Anruf"),
         {"fms32:FMSTlg:12345678|10|Anruf|1"},
         TFmsTelegram{"12345678", "A", "Anruf", "1"}},
        {"status 15 to a vehicle",
         FMSTlg,
         fmstlg("1", "15", "1", ""),
         {"fms32:FMSTlg:1|15||1"},
         TFmsTelegram{"1", "F", "", "1"}},
        {"status to a vehicle that is no number",
         FMSTlg,
         fmstlg("1", "x", "1", "T"),
         {"fms32:FMSTlg:1|x|T|1", "!!! Error fms32_dataevent: ['x' is not a valid integer value]"},
         {}},
        {"empty status to a vehicle",
         FMSTlg,
         fmstlg("1", "", "1", ""),
         {"fms32:FMSTlg:1|||1", "!!! Error fms32_dataevent: ['' is not a valid integer value]"},
         {}},
        {"other direction", FMSTlg, fmstlg("1", "3", "2", ""), {"fms32:FMSTlg:1|3||2"}, {}},
        {"ZVEI",
         ZVEI,
         {"25832", "1", "2"},
         {"fms32:ZVEI:25832|1|2"},
         TZveiTelegram{"25832", "0", "1-2", asFMS32}},
        {"ZVEI without channel",
         ZVEI,
         {"25832"},
         {"fms32:ZVEI:25832||"},
         TZveiTelegram{"25832", "0", "-", asFMS32}},
        {"POC function 1",
         POC,
         {"0123456", "1", "Brand"},
         {"fms32:POC:0123456|1|Brand", "fms32:POC (korrigiert):0123456|0|Brand"},
         TPocsagTelegram{"0123456", "0", "Brand", Now, asFMS32}},
        {"POC function 4",
         POC,
         {"0123456", "4", "Brand"},
         {"fms32:POC:0123456|4|Brand", "fms32:POC (korrigiert):0123456|3|Brand"},
         TPocsagTelegram{"0123456", "3", "Brand", Now, asFMS32}},
        {"POC function 5",
         POC,
         {"0123456", "5", "B"},
         {"fms32:POC:0123456|5|B", "fms32:POC (korrigiert):0123456||B"},
         TPocsagTelegram{"0123456", "", "B", Now, asFMS32}},
        {"POC function 0",
         POC,
         {"0123456", "0", "B"},
         {"fms32:POC:0123456|0|B", "fms32:POC (korrigiert):0123456||B"},
         TPocsagTelegram{"0123456", "", "B", Now, asFMS32}},
        {"POC function 12",
         POC,
         {"0123456", "12", "B"},
         {"fms32:POC:0123456|12|B", "fms32:POC (korrigiert):0123456||B"},
         TPocsagTelegram{"0123456", "", "B", Now, asFMS32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TDecoderResult r = fms32_telegram(c.kind, c.feld, Now);
        // Every result, including each rejection, starts with the "fms32:" line of all fields,
        // built by decoder_fields with width 15. The cases therefore list only the lines that
        // follow it.
        ASSERT_FALSE(r.log.isEmpty());
        EXPECT_EQ(r.log.first(), "fms32:" + decoder_fields(c.feld, 15).join('|'));
        EXPECT_EQ(r.log.mid(1), c.log);
        EXPECT_EQ(r.telegram, c.telegram);
    }
}

// ---------------------------------------------------------------- monitord

TEST(MonitordFormat, KindsTimeAndHexTexts) {
    const QDateTime t1700 = QDateTime::fromSecsSinceEpoch(1700000000);
    struct Case {
        const char* name;
        QString line;
        QStringList log; // after the line of all fields
        TDecoderTelegram telegram;
    };
    // The first field picks the kind: 300 for ZVEI, 310 for FMS, 320 for POCSAG; any other kind or
    // an empty line yields nothing. Field 1 is a Unix time read as an unsigned 32-bit number.
    // 4294967295 passes, while 4294967296, -1 and "abc" each log an error and give no telegram. An
    // empty time gives a null QDateTime. ZVEI takes field 3, field 4 and then field 2. FMS takes
    // identifier, status and direction from fields 3, 4 and 6, and its hex text from field 8.
    // POCSAG takes the RIC, function and hex text from fields 3, 4 and 5. The words "unklare
    // Ausloesung" are removed from a POCSAG text, leaving both spaces around them.
    const Case cases[] = {
        {"ZVEI", "300:1700000000:2:25832:1", {}, TZveiTelegram{"25832", "1", "2", asMONITORD}},
        {"FMS from a vehicle, left to the filter",
         "310:1700000000:0:12345678:3:0:0:0:",
         {},
         TFmsTelegram{"12345678", "3", "", "0"}},
        {"FMS to a vehicle with its text",
         "310:1700000000:0:12345678:A:0:1:0:416E727566",
         {},
         TFmsTelegram{"12345678", "A", "Anruf", "1"}},
        {"a bad hexadecimal pair ends the text",
         "310:1700000000:0:1:A:0:1:0:41G242",
         {"!!! HexToString ['G2' is not a valid hexadecimal value]"},
         TFmsTelegram{"1", "A", "A", "1"}},
        {"other direction", "310:1700000000:0:1:A:0:2:0:41", {}, {}},
        {"POCSAG",
         "320:1700000000:0:1234567:b:48616C6C6F",
         {},
         TPocsagTelegram{"1234567", "b", "Hallo", t1700, asMONITORD}},
        {"POCSAG without the decoder's remark",
         "320:1700000000:0:1234567:b:" +
             QString::fromLatin1(QByteArray("Alarm unklare Ausloesung Wache").toHex().toUpper()),
         {},
         TPocsagTelegram{"1234567", "b", "Alarm  Wache", t1700, asMONITORD}},
        {"odd last digit and codes above 127",
         "320:1700000000:0:1:a:e4FC4",
         {},
         TPocsagTelegram{"1", "a", QString::fromUtf8("äü"), t1700, asMONITORD}},
        {"POCSAG without a time",
         "320::0:1234567:a:41",
         {},
         TPocsagTelegram{"1234567", "a", "A", {}, asMONITORD}},
        {"the largest time",
         "320:4294967295:0:1:a:",
         {},
         TPocsagTelegram{"1", "a", "", QDateTime::fromSecsSinceEpoch(4294967295LL), asMONITORD}},
        {"time beyond 32 bits",
         "300:4294967296:0:25832:1",
         {"!!! Error monitord_dataevent: ['4294967296' is not a valid integer value]"},
         {}},
        {"time that is no number",
         "320:abc:0:1234567:a:41",
         {"!!! Error monitord_dataevent: ['abc' is not a valid integer value]"},
         {}},
        {"negative time",
         "300:-1:0:25832:1",
         {"!!! Error monitord_dataevent: ['-1' is not a valid integer value]"},
         {}},
        {"other kind", "999:1700000000:0:1:2", {}, {}},
        {"empty line", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting an empty QString gives one empty field, so the empty case is turned into no
        // fields at all.
        const QStringList feld = c.line.isEmpty() ? QStringList() : c.line.split(':');
        const TDecoderResult r = monitord_telegram(feld);
        ASSERT_FALSE(r.log.isEmpty());
        // The first log line holds the fields as decoder_fields gives them for a width of 9,
        // joined with '|'.
        EXPECT_EQ(r.log.first(), "monitord: " + decoder_fields(feld, 9).join('|'));
        EXPECT_EQ(r.log.mid(1), c.log);
        EXPECT_EQ(r.telegram, c.telegram);
    }
}

// 0 is the epoch start and 0xFFFFFFFF stays in 2106. The local value keeps the same epoch second
// and differs only in its time spec.
TEST(MonitordFormat, UnixTimeInUtcOrLocal) {
    EXPECT_EQ(unix_to_datetime(0u, false).toString("yyyy-MM-dd hh:mm:ss"), "1970-01-01 00:00:00");
    EXPECT_EQ(unix_to_datetime(0xFFFFFFFFu, false).date().year(), 2106);
    const QDateTime local = unix_to_datetime(1700000000u, true);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.toSecsSinceEpoch(), 1700000000);
}

} // namespace
