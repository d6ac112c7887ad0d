// Coordinates found in alarm texts: marker forms, TVPN blocks and Gauss-Krüger layouts.

#include "service/intake/geo/geo_class.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One row of the parameter table: the test name, the alarm text, whether coordinates are expected
// and the expected strings, empty when nothing is found.
struct TextCase {
    const char* name;
    QString text;
    bool found;
    QString latitude;
    QString longitude;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class GeoText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GeoText, FindsCoordinates) {
    const TextCase& c = GetParam();
    TGEOClass geo;
    QStringList log;
    // The captured log is printed on a failure; level 3 makes it detailed.
    geo.setLogging([&log](const QString& line) { log << line; });
    geo.setLogging_Level(3);
    // The return of set_text must agree with get_geodata_found.
    EXPECT_EQ(geo.set_text(c.text), c.found) << log.join('\n').toStdString();
    EXPECT_EQ(geo.get_geodata_found(), c.found);
    EXPECT_EQ(geo.get_latitude(), c.latitude) << log.join('\n').toStdString();
    EXPECT_EQ(geo.get_longitude(), c.longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GeoText,
    ::testing::Values(
        TextCase{"MarkerDecimalDot", "F3 #K01;N50.12345E8.54321;Brand Wohnhaus", true, "50.12345", "8.54321"},
        TextCase{"GpsDecimalComma", "Einsatz $GPS N50,1E8,2", true, "50,1", "8,2"},
        TextCase{"GpsAfterOtherNorth", "NORD $GPSN50.5E9.25;", true, "50.5", "9.25"},
        TextCase{"MarkerDigitsLeadingZero", "#K01;N50123456E08123456;", true, "50.123456", "8.123456"},
        TextCase{"MarkerDigitsTwoDigitLongitude", "#K01;N50123456E10123456", true, "50.123456", "10.123456"},
        TextCase{"MarkerGaussKrueger", "#K01;x3477000.0y5553000.0;Musterstadt", true, "50.112938",
                 "8.677108"},
        TextCase{"MarkerWithoutKnownForm", "#K01;Brand;3477000.00/5553000.00", false, "", ""},
        TextCase{"TvpnLatitudeHoldsE", "TVPN02FE1234E007BF440 Brand", true, "50.205236", "8.123456"},
        TextCase{"TvpnAfterOtherText", "B2 Brand Musterweg 1 TVPN02FE1234E007BF440 Ende", true, "50.205236",
                 "8.123456"},
        TextCase{"TvpnLowercaseAtEnd", "Alarm TVPN02fe1234e007bf440", false, "", ""},
        TextCase{"TvpnSmallValues", "TVPN0001E240E00000012", true, "0.123456", "0.000018"},
        TextCase{"TvpnNotHex", "TVPNXXXXXXXXEYYYYYYYY", false, "", ""},
        TextCase{"SlashGaussKrueger", "F3 Brand 3477000.00/5553000.00 Musterstadt", true, "50.112938",
                 "8.677108"},
        TextCase{"SlashLastMatchWins", "1.0/2.0 und 3477000.00/5553000.00", true, "50.112938", "8.677108"},
        TextCase{"ParagraphGaussKrueger", "Brand § 3477000.00 5553000.00", true, "50.112938", "8.677108"},
        TextCase{"NoCoordinates", "F2 Brand Wohnhaus Musterstraße 5, 12345 Musterstadt", false, "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A text without coordinates returns false but leaves the previous result in both the string and
// the double getters.
TEST(GeoClass, KeepsPreviousCoordinatesWhenNothingIsFound) {
    TGEOClass geo;
    ASSERT_TRUE(geo.set_text("#K01;N50.5E8.25;"));
    EXPECT_FALSE(geo.set_text("Brand ohne Ortsangabe"));
    EXPECT_EQ(geo.get_latitude(), "50.5");
    EXPECT_EQ(geo.get_longitude(), "8.25");
    EXPECT_DOUBLE_EQ(geo.get_latitude_double(), 50.5);
    EXPECT_DOUBLE_EQ(geo.get_longitude_double(), 8.25);
}

// Results are after the datum correction; a comma works as the decimal separator like a dot.
TEST(GeoClass, GaussKruegerConvertsWithDatumOffset) {
    struct Case {
        QString x, y, latitude, longitude;
    };
    const Case cases[] = {
        {"3500000", "5500000", "49.636827", "8.998775"}, // 49° 38' 16", 9° on the zone's meridian
        {"3477000", "5553000", "50.112938", "8.677108"},
        {"3477000,00", "5553000,00", "50.112938", "8.677108"},
        {"3565000.5", "5934000.25", "53.534049", "9.979053"},
    };
    for (const Case& c : cases) {
        TGEOClass geo;
        EXPECT_TRUE(geo.set_gk(c.x, c.y));
        EXPECT_TRUE(geo.get_geodata_found());
        EXPECT_EQ(geo.get_latitude(), c.latitude) << c.x.toStdString();
        EXPECT_EQ(geo.get_longitude(), c.longitude) << c.x.toStdString();
    }
}

// Overflowing and non-numeric input still count as found and give non-empty strings, since text
// that is not a number reads as 0.
TEST(GeoClass, AbsurdGaussKruegerNumbersGiveAPositionFarOffWithoutFailing) {
    TGEOClass geo;
    EXPECT_TRUE(geo.set_gk("1e308", "-1e308"));
    EXPECT_TRUE(geo.set_gk("kein", "Wert")); // no numbers: read as 0
    EXPECT_FALSE(geo.get_latitude().isEmpty());
    EXPECT_FALSE(geo.get_longitude().isEmpty());
}

TEST(GeoClass, NumberTextConversions) {
    // Values are rounded to ten significant digits, then written with six decimals:
    // 12345.678901234 becomes 12345.67890, written "12345.678900".
    EXPECT_EQ(TGEOClass::float_to_text(8.998775), "8.998775");
    EXPECT_EQ(TGEOClass::float_to_text(49.63682677777), "49.636827");
    EXPECT_EQ(TGEOClass::float_to_text(0), "0.000000");
    EXPECT_EQ(TGEOClass::float_to_text(-1.5), "-1.500000");
    EXPECT_EQ(TGEOClass::float_to_text(12345.678901234), "12345.678900"); // 10 significant digits

    // A comma or a dot is taken as the decimal separator; mixed separators, empty text and "inf"
    // give 0.
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float("50,1"), 50.1);
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float("8.25"), 8.25);
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float("abc"), 0);
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float("1.2,3"), 0);
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float(""), 0);
    EXPECT_DOUBLE_EQ(TGEOClass::text_to_float("inf"), 0);
}

// At levels 0 and 2 alike the warning and the read values are logged; "TVPN gefunden" appears only
// above level 1.
TEST(GeoClass, LogsDetailOnlyAboveLevelOne) {
    for (int level : {0, 2}) {
        TGEOClass geo;
        QStringList log;
        geo.setLogging([&log](const QString& line) { log << line; });
        geo.setLogging_Level(level);
        geo.set_text("TVPNXXXXXXXXEYYYYYYYY");
        geo.set_text("TVPN02FE1234E007BF440");
        EXPECT_TRUE(log.contains("!! keine TVPN Daten [NXXXXXXXXEYYYYYYYY]")) << level;
        EXPECT_TRUE(log.contains("N:50205236 E:8123456")) << level;
        EXPECT_EQ(log.contains("TVPN gefunden"), level > 1);
    }
    TGEOClass geo;
    QStringList log;
    geo.setLogging([&log](const QString& line) { log << line; });
    geo.setLogging_Level(2);
    // The trace shows the input, the parsed easting and northing, the raw position and the
    // corrected position, in that order.
    geo.set_gk("3500000", "5500000");
    EXPECT_EQ(log, QStringList({"koordinaten gk x:[3500000] y:[5500000]", "GK rw:3500000.00 hw:5500000.00",
                                "Lat:49.637778 Long:9.000000", "Korrektur Lat:49.636827 Long:8.998775"}));
}

} // namespace
