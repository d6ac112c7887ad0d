/*
 * Checks the INI reader. ini_str_to_int takes decimal or hex with 0x or $ into a signed 32-bit
 * value, or nothing. IniFile, built from text or from a file, finds sections and keys regardless
 * of case, and the first occurrence of each wins. It trims spaces and quotes, and readString,
 * readInteger and readBool fall back to the caller's default. Values longer than max_value_length
 * are cut.
 */
#include "common/ini/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

TEST(IniStrToInt, Conversions) {
    struct Case {
        const char* text;
        std::optional<qint32> expected;
    };
    // Hex accepts any 32-bit pattern, so 0xFFFFFFFF is -1, but 0x100000000 needs 33 bits. In
    // decimal, 2147483648 overflows while -2147483648 fits.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"0xFFFFFFFF", -1}, // a 32-bit pattern
        {"0x100000000", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", static_cast<qint32>(-2147483647 - 1)},
        {"2147483648", std::nullopt}, // overflow
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"12abc", std::nullopt}, // digits followed by letters
        {"1.5", std::nullopt},
        {"yes", std::nullopt},
        {"0xG1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini_str_to_int(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(IniFile, SectionsAndKeysWithoutRegardToCaseFirstOccurrenceWins) {
    // The text starts with a UTF-8 byte order mark and mixes CRLF with LF line ends. It also has a
    // key before any section, a line without "=", and a second [db] section.
    const IniFile ini = IniFile::fromText("\xEF\xBB\xBF; comment\r\n"
                                          "stray=before any section\r\n"
                                          "[DB]\r\n"
                                          "Name = first.mdb \r\n"
                                          "name=second.mdb\r\n"
                                          "  dir = \"/quoted dir/\"  \r\n"
                                          "empty=\r\n"
                                          "noequals\r\n"
                                          "[db]\r\n"
                                          "name=repeated-section.mdb\r\n"
                                          "extra=only in repeat\r\n"
                                          "[Traffic]\n"
                                          "retries=x\n"
                                          "hex=0x1F\n");
    // Spaces around the key and the value are trimmed, and the earlier "Name" hides the later
    // "name" in the same section.
    EXPECT_EQ(ini.readString("db", "NAME", "def"), "first.mdb");
    // Surrounding spaces are trimmed first, then the quotes are removed.
    EXPECT_EQ(ini.readString("Db", "dir", "def"), "/quoted dir/");
    EXPECT_EQ(ini.readString("db", "empty", "def"), "");
    // The repeated [db] section is ignored completely, so a key found only there is not found.
    EXPECT_EQ(ini.readString("db", "extra", "def"), "def"); // the first section of a name counts
    EXPECT_EQ(ini.readString("db", "noequals", "def"), "def");
    // A key before the first section cannot be reached, not even with an empty section name.
    EXPECT_EQ(ini.readString("", "stray", "def"), "def");
    EXPECT_EQ(ini.readString("nosection", "name", "def"), "def");

    bool ok = false;
    // A value that is present but is not a number returns the default with ok set to false. That
    // is how a bad value differs from a missing one.
    EXPECT_EQ(ini.readInteger("traffic", "retries", 3, &ok), 3);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ini.readInteger("TRAFFIC", "HEX", 0, &ok), 31);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ini.readInteger("traffic", "missing", 9, &ok), 9);
    EXPECT_TRUE(ok) << "a missing key is no conversion failure";
    EXPECT_EQ(ini.readInteger("db", "empty", 5, &ok), 5);
    EXPECT_TRUE(ok) << "an empty value counts as not set";
}

TEST(IniFile, BooleanTexts) {
    // Any non-zero integer reads as true and 0 as false. Texts that are not numbers, such as "yes"
    // and "true", give the default.
    const IniFile ini = IniFile::fromText("[b]\nt2=2\ntm1=-1\nf=0\nyes=yes\ntrue=true\nhex=0x0\n");
    struct Case {
        const char* key;
        bool def;
        bool expected;
    };
    const Case cases[] = {
        {"t2", false, true}, {"tm1", false, true},   {"f", true, false},   {"yes", false, false},
        {"yes", true, true}, {"true", false, false}, {"hex", true, false}, {"missing", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readBool("b", c.key, c.def), c.expected) << c.key << " def " << c.def;
}

TEST(IniFile, LongValuesAreCutAndFilesReadFromDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("konfig.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3000 characters go in. The UTF-8 umlauts check that the file is decoded as UTF-8.
    f.write("[traffic]\nsendername=" + QByteArray(3000, 'a') + "\nurl=Grüße\n");
    f.close();
    const IniFile ini = IniFile::fromFile(path);
    EXPECT_EQ(ini.readString("traffic", "sendername", "").size(), IniFile::max_value_length);
    EXPECT_EQ(ini.readString("traffic", "url", ""), QString::fromUtf8("Grüße"));
    // A file that does not exist gives an empty ini, so every lookup returns its default.
    EXPECT_EQ(IniFile::fromFile(dir.filePath("missing.ini")).readString("traffic", "url", "def"), "def");
}
