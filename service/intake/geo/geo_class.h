#pragma once
// Finds the incident's position in an alarm text and turns it into WGS 84 latitude and longitude
// (degrees as text). Recognised notations: decimal degrees after a "#K01;" or "$GPS" marker
// (N..E.. with dot, comma or plain digits, or Gauss-Krüger x..y..), a hexadecimal "TVPN" block,
// and Gauss-Krüger easting/northing written "easting/northing" or "§ easting northing".
//
// One object per use: set the log callback and level, call set_text() or set_gk(), read the
// getters.

#include <QString>
#include <functional>

class QRegularExpressionMatch;

class TGEOClass {
public:
    using TGEOLogging = std::function<void(const QString& text)>;

    void setLogging(TGEOLogging logging) { FLoggingData = std::move(logging); }
    void setLogging_Level(int level) { FLogging_Level = level; }

    // Searches the text; answers whether coordinates were found. Latitude and longitude keep
    // their previous values when none are found.
    bool set_text(const QString& text);
    // Converts a Gauss-Krüger easting (x) and northing (y) in metres; always answers true.
    bool set_gk(const QString& x, const QString& y);

    bool get_geodata_found() const { return Ffound_geo_data; }
    QString get_latitude() const { return FLatitude; }
    QString get_longitude() const { return Flongitude; }
    double get_latitude_double() const { return text_to_float(FLatitude); }
    double get_longitude_double() const { return text_to_float(Flongitude); }

    // Fixed-point text with 10 significant digits and 6 decimals, "." as separator.
    static QString float_to_text(double value);
    // "." and "," both read as the decimal separator; 0 when the text is no number.
    static double text_to_float(const QString& text);

private:
    void geoline2koordinaten();
    void koordinaten_ne_dot2wgs84(const QString& text);
    void koordinaten_ne2wgs84(const QString& text);
    void koordinaten_xy2wgs84(const QString& text);
    void koordinaten_tvp2wgs84(const QString& text, qsizetype block);
    void koordinaten_slash2wgs84(const QString& text);
    void koordinaten_dot2wgs84(const QString& text);
    void gk_convert(const QString& x, const QString& y);
    // The last match of a stored expression in text, each match logged after label.
    QString last_match(const QString& expression, const QString& text, const QString& label) const;
    // Splits found at separator into right and high value and converts them.
    void convert_pair(const QString& routine, const QString& found, QChar separator);
    void gk_to_geographic(long double rw, long double hw, long double& latitude,
                          long double& longitude) const;
    int HexToInteger(const QString& hex) const;
    static bool regex_exec(const QString& expression, const QString& text, qsizetype* match_start = nullptr);
    void write_log(const QString& text) const;
    void detail_log(const QString& text) const; // only when the level is above 1

    TGEOLogging FLoggingData;
    int FLogging_Level = 0;
    QString Ftext;
    QString FLatitude;
    QString Flongitude;
    bool Ffound_geo_data = false;
};
