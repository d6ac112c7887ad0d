/*
 * Extracts a position from an alarm text and stores it as WGS 84 latitude and longitude texts.
 * set_text stores the text, clears the found flag and calls geoline2koordinaten, which picks one
 * notation: a #K01; or $GPS block with N/E or x/y values, a TVPN hexadecimal block, or slash- or
 * blank-separated GK pairs. N/E decimal values are copied as text, TVPN values are read as signed
 * micro-degrees, and x/y and GK pairs go through gk_convert, which runs the inverse series and
 * subtracts a fixed datum offset. Each conversion sets FLatitude, Flongitude and Ffound_geo_data,
 * and set_text returns that flag; logging goes through an optional callback filtered by
 * FLogging_Level.
 */
#include "service/intake/geo/geo_class.h"

#include "common/regex/regexpr.h"

#include <cmath>
#include <limits>

namespace {

constexpr long double kRho = 57.2957795130823L; // degrees per radian

// Datum offset from the Bessel ellipsoid's datum to WGS 84, in degrees, near the stations.
constexpr double kLongitudeOffset = 0.001225;
constexpr double kLatitudeOffset = 0.000951;

// Degrees times 1,000,000 as decimal degrees: all but the last six digits, ".", the last six.
struct MicroDegrees {
    QString left;
    QString right;
    QString text() const { return left + QLatin1Char('.') + right; }
};

// The magnitude is taken in 64 bits, so even the most negative qint32 negates without overflow.
// The sign stays on the left part: -12345678 gives "-12" and "345678", and -5 gives "-0" and
// "000005".
MicroDegrees micro_degrees(qint32 value) {
    const qint64 v = value;
    const qint64 magnitude = v < 0 ? -v : v;
    MicroDegrees d;
    d.left = (v < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000000);
    // The right part is zero-padded to six digits, so 7050000 becomes "7" and "050000", which
    // reads as 7.050000.
    d.right = QStringLiteral("%1").arg(magnitude % 1000000, 6, 10, QLatin1Char('0'));
    return d;
}

// Cuts an angle to whole degrees, minutes and seconds.
long double whole_seconds(long double angle) {
    // Each part is cut toward zero, never rounded. For example, 10.5083 gives 10 degrees, 30.498
    // minutes and then 29 seconds, which returns 10.508055….
    const long double d = std::trunc(angle);
    const long double minutes = (angle - d) * 60.0L;
    const long double m = std::trunc(minutes);
    const long double s = std::trunc((minutes - m) * 60.0L);
    return d + m / 60.0L + s / 3600.0L;
}

// Narrows a result to double; a value beyond double's range (from absurd input) becomes infinite.
double to_double(long double value) {
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max())
        return value < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return static_cast<double>(value);
}

} // namespace

// Nothing is written when no logging callback is set.
void TGEOClass::write_log(const QString& text) const {
    if (FLoggingData)
        FLoggingData(text);
}

// Detail lines need FLogging_Level above 1; the hex line of koordinaten_tvp2wgs84 needs a level
// above 2.
void TGEOClass::detail_log(const QString& text) const {
    if (FLogging_Level > 1)
        write_log(text);
}

// The search is unanchored. match_start is written only on a match, so on a miss the caller's
// value stays unchanged.
bool TGEOClass::regex_exec(const QString& expression, const QString& text, qsizetype* match_start) {
    const QRegularExpressionMatch match = TRegExpr(expression).match(text);
    if (match.hasMatch() && match_start)
        *match_start = match.capturedStart();
    return match.hasMatch();
}

QString TGEOClass::last_match(const QString& expression, const QString& text, const QString& label) const {
    QString found;
    // Every match is logged and the last one is kept; the result is empty when nothing matches.
    for (const QRegularExpressionMatch& match : TRegExpr(expression).findAll(text)) {
        found = match.captured(0);
        detail_log(QStringLiteral("%1 [%2]").arg(label, found));
    }
    return found;
}

// Without the separator, the whole text becomes x and y stays empty, which text_to_float turns
// into 0.0.
void TGEOClass::convert_pair(const QString& routine, const QString& found, QChar separator) {
    const qsizetype at = found.indexOf(separator);
    const QString data_x = found.left(at < 0 ? found.size() : at);
    const QString data_y = at < 0 ? QString() : found.mid(at + 1);
    detail_log(QStringLiteral("%1 data_x [%2]").arg(routine, data_x));
    detail_log(QStringLiteral("%1 data_y [%2]").arg(routine, data_y));
    gk_convert(data_x, data_y);
}

QString TGEOClass::float_to_text(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // The value is first rounded to ten significant digits and then printed with six decimals:
    // 51.2345678912 becomes 51.23456789 and then "51.234568". Infinite and NaN values skip this
    // and are printed as QString::number gives them.
    const double rounded = QString::number(value, 'g', 10).toDouble();
    return QString::number(rounded, 'f', 6);
}

double TGEOClass::text_to_float(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = s.toDouble(&ok);
    // A comma is accepted as the decimal sign, so "3500000,5" reads as 3500000.5. Unparsable or
    // non-finite text gives 0.0.
    return ok && std::isfinite(value) ? value : 0.0;
}

bool TGEOClass::set_text(const QString& text) {
    Ftext = text;
    // The flag is cleared before parsing, so a text without a position returns false. FLatitude
    // and Flongitude from an earlier text are left as they were.
    Ffound_geo_data = false;
    geoline2koordinaten();
    return Ffound_geo_data;
}

bool TGEOClass::set_gk(const QString& x, const QString& y) {
    detail_log(QStringLiteral("koordinaten gk x:[%1] y:[%2]").arg(x, y));
    gk_convert(x, y);
    // Always true, because gk_convert sets a position even for unparsable input (read as 0.0).
    return true;
}

void TGEOClass::geoline2koordinaten() {
    detail_log(QStringLiteral("geoline2koordinaten [%1]").arg(Ftext));

    const qsizetype k = Ftext.indexOf(QLatin1String("#K01;"));
    const qsizetype g = Ftext.indexOf(QLatin1String("$GPS"));
    // When both markers are present, $GPS wins, because its assignment comes second; the +5 and +4
    // skip the marker itself.
    if (k >= 0 || g >= 0) {
        QString work;
        if (k >= 0) {
            work = Ftext.mid(k + 5);
            detail_log(QStringLiteral("geoline2koordinaten => #K01;"));
        }
        if (g >= 0) {
            work = Ftext.mid(g + 4);
            detail_log(QStringLiteral("geoline2koordinaten => $GPS"));
        }
        detail_log(QStringLiteral("geoline2koordinaten workdata [%1]").arg(work));
        // The block ends at its first semicolon, so later fields are not searched.
        const qsizetype semicolon = work.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) {
            work = work.left(semicolon);
            detail_log(QStringLiteral("geoline2koordinaten Ende [;] workdata [%1]").arg(work));
        }
        // Each form reads from the start of the notation it recognised.
        qsizetype at = 0;
        // The first form that matches wins; the x/y form is tried only when no N/E form matched.
        if (regex_exec(QStringLiteral("N\\d*\\.\\d*E\\d*\\.\\d*"), work, &at)) {
            detail_log(QStringLiteral("nutze N und E mit . [%1]").arg(work));
            koordinaten_ne_dot2wgs84(work.mid(at));
        } else if (regex_exec(QStringLiteral("N\\d*\\,\\d*E\\d*\\,\\d*"), work, &at)) {
            detail_log(QStringLiteral("nutze N und E mit , [%1]").arg(work));
            koordinaten_ne_dot2wgs84(work.mid(at));
        } else if (regex_exec(QStringLiteral("N\\d*E\\d*"), work, &at)) {
            detail_log(QStringLiteral("nutze N und E [%1]").arg(work));
            koordinaten_ne2wgs84(work.mid(at));
        } else if (regex_exec(QStringLiteral("x\\d*\\.\\d*y\\d*\\.\\d*"), work, &at)) {
            detail_log(QStringLiteral("nutze x und y [%1]").arg(work));
            koordinaten_xy2wgs84(work.mid(at));
        }
        // This returns even when no form matched, so texts holding #K01; or $GPS are never tried
        // as TVPN or pair notations.
        return;
    }

    const qsizetype tvpn = Ftext.indexOf(QLatin1String("TVPN"));
    if (tvpn >= 0) {
        detail_log(QStringLiteral("TVPN gefunden"));
        const qsizetype from = tvpn + 3; // the "N" of "TVPN"
        // The block ends at the first blank behind it: a blank before "TVPN" (the usual words of
        // an alarm text ahead of the block) would leave nothing to read.
        const qsizetype blank = Ftext.indexOf(QLatin1Char(' '), from);
        QString work;
        if (blank >= 0) {
            work = Ftext.mid(from, blank - from);
            detail_log(
                QStringLiteral("TVPN Leerzeichen am Ende:[%1][%2]").arg(QString::number(blank + 1), work));
        } else {
            // Without a blank, 20 characters are taken, which covers N, eight hex digits, E and
            // eight hex digits (18 characters).
            work = Ftext.mid(from, 20);
        }
        detail_log(QStringLiteral("TVPN data [%1]").arg(work));
        qsizetype at = 0;
        // at is the position of the N inside work, and koordinaten_tvp2wgs84 reads by offsets from
        // it.
        if (regex_exec(QStringLiteral("N([A-Fa-f0-9]{2}){4}E([A-Fa-f0-9]{2}){4}"), work, &at)) {
            detail_log(QStringLiteral("nutze TVPN [%1]").arg(work));
            koordinaten_tvp2wgs84(work, at);
        } else {
            write_log(QStringLiteral("!! keine TVPN Daten [%1]").arg(work));
        }
        return;
    }

    if (regex_exec(QStringLiteral("\\d*\\.\\d*\\/\\d*\\.\\d*"), Ftext)) {
        detail_log(QStringLiteral("nutze 00000000.00/00000000.00 [%1]").arg(Ftext));
        koordinaten_slash2wgs84(Ftext);
    }
    // Both pair notations are tested, so when both match, the second conversion overwrites the
    // first.
    if (regex_exec(QStringLiteral("§ \\d*\\.\\d* \\d*\\.\\d*"), Ftext)) {
        detail_log(QStringLiteral("nutze $ 000000.00000 00000000.00000 [%1]").arg(Ftext));
        koordinaten_dot2wgs84(Ftext);
    }
}

void TGEOClass::koordinaten_ne_dot2wgs84(const QString& text) {
    detail_log(QStringLiteral("koordinaten_ne_dot2wgs84 [%1]").arg(text));
    const qsizetype n = text.indexOf(QLatin1Char('N'));
    const QString data = text.mid(n + 1);
    detail_log(QStringLiteral("koordinaten_ne_dot2wgs84 data [%1]").arg(data));
    const qsizetype e = data.indexOf(QLatin1Char('E'));
    // The values are copied verbatim, including a comma when the comma form matched:
    // "N51.2345E7.1234" gives latitude "51.2345" and longitude "7.1234", and everything after E
    // becomes the longitude.
    const QString data_n = data.left(e);
    const QString data_e = data.mid(e + 1);
    detail_log(QStringLiteral("koordinaten_ne_dot2wgs84 data_n [%1]").arg(data_n));
    detail_log(QStringLiteral("koordinaten_ne_dot2wgs84 data_e [%1]").arg(data_e));
    FLatitude = data_n;
    Flongitude = data_e;
    Ffound_geo_data = true;
}

void TGEOClass::koordinaten_ne2wgs84(const QString& text) {
    detail_log(QStringLiteral("koordinaten_ne2wgs84 [%1]").arg(text));
    const qsizetype n = text.indexOf(QLatin1Char('N'));
    const QString data = text.mid(n + 1);
    detail_log(QStringLiteral("koordinaten_ne2wgs84 data [%1]").arg(data));
    const qsizetype e = data.indexOf(QLatin1Char('E'));
    const QString data_n = data.left(e);
    detail_log(QStringLiteral("koordinaten_ne2wgs84 data_n [%1]").arg(data_n));
    // Latitude always gets two integer digits: "N5123456E0712345" gives "51.23456".
    const QString lat = data_n.left(2) + QLatin1Char('.') + data_n.mid(2);
    detail_log(QStringLiteral("koordinaten_ne2wgs84 lat [%1]").arg(lat));

    QString data_e;
    for (qsizetype i = e + 1; i < data.size() && data.at(i).isDigit(); ++i)
        data_e += data.at(i);
    detail_log(QStringLiteral("koordinaten_ne2wgs84 data_e [%1]").arg(data_e));
    // Longitude digits stop at the first non-digit. A leading zero leaves one integer digit
    // ("0712345" gives "7.12345"); otherwise two ("1012345" gives "10.12345").
    const QString lon = data_e.startsWith(QLatin1Char('0'))
                            ? data_e.mid(1, 1) + QLatin1Char('.') + data_e.mid(2)
                            : data_e.left(2) + QLatin1Char('.') + data_e.mid(2);
    detail_log(QStringLiteral("koordinaten_ne2wgs84 long [%1]").arg(lon));
    FLatitude = lat;
    Flongitude = lon;
    Ffound_geo_data = true;
}

void TGEOClass::koordinaten_xy2wgs84(const QString& text) {
    detail_log(QStringLiteral("koordinaten_xy2wgs84 [%1]").arg(text));
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    const QString data = text.mid(x + 1);
    detail_log(QStringLiteral("koordinaten_xy2wgs84 data [%1]").arg(data));
    const qsizetype y = data.indexOf(QLatin1Char('y'));
    // The text is split at the first y after the x, and both halves go to gk_convert as text.
    const QString data_x = data.left(y);
    const QString data_y = data.mid(y + 1);
    detail_log(QStringLiteral("koordinaten_xy2wgs84 data_x [%1]").arg(data_x));
    detail_log(QStringLiteral("koordinaten_xy2wgs84 data_y [%1]").arg(data_y));
    gk_convert(data_x, data_y);
}

void TGEOClass::koordinaten_tvp2wgs84(const QString& text, qsizetype block) {
    detail_log(QStringLiteral("koordinaten_tvp2wgs84 [%1]").arg(text.size()));
    // N, eight hexadecimal digits, E, eight hexadecimal digits: read by position, since "E" is
    // itself a hexadecimal digit.
    const QString hex_n = text.mid(block + 1, 8);
    // The offset 10 skips the N, eight digits and the E.
    const QString hex_e = text.mid(block + 10, 8);
    if (FLogging_Level > 2)
        write_log(QStringLiteral("koordinaten_tvp2wgs84 [%1][%2]").arg(hex_n, hex_e));
    const int n = HexToInteger(hex_n);
    const int e = HexToInteger(hex_e);
    write_log(QStringLiteral("N:%1 E:%2").arg(n).arg(e));
    // The integers are micro-degrees: 51234567 becomes "51.234567".
    const MicroDegrees lat = micro_degrees(n);
    const MicroDegrees lon = micro_degrees(e);
    detail_log(QStringLiteral("koordinaten_tvp2wgs84 N left:[%1] right:[%2] E left:[%3] right:[%4]")
                   .arg(lat.left, lat.right, lon.left, lon.right));
    FLatitude = lat.text();
    Flongitude = lon.text();
    Ffound_geo_data = true;
}

void TGEOClass::koordinaten_slash2wgs84(const QString& text) {
    detail_log(QStringLiteral("koordinaten_slash2wgs84 [%1]").arg(text));
    QString found =
        last_match(QStringLiteral("\\d*\\.\\d*\\/\\d*\\.\\d*"), text, QStringLiteral("=> gefunden"));
    if (found.isEmpty())
        found = last_match(QStringLiteral("\\d{7}\\/\\d{7}"), text, QStringLiteral("=> gefunden2"));
    convert_pair(QStringLiteral("koordinaten_slash2wgs84"), found, QLatin1Char('/'));
}

void TGEOClass::koordinaten_dot2wgs84(const QString& text) {
    detail_log(QStringLiteral("koordinaten_dot2wgs84 [%1]").arg(text));
    const QString found =
        last_match(QStringLiteral("\\d*\\.\\d*\\ \\d*\\.\\d*"), text, QStringLiteral("=> gefunden"));
    convert_pair(QStringLiteral("koordinaten_dot2wgs84"), found, QLatin1Char(' '));
}

void TGEOClass::gk_convert(const QString& x, const QString& y) {
    const double rw = text_to_float(x);
    const double hw = text_to_float(y);
    // The offset is subtracted only after the series and the cut to whole seconds, from both
    // results.
    detail_log(QString::asprintf("GK rw:%.2f hw:%.2f", rw, hw));
    long double latitude = 0;
    long double longitude = 0;
    gk_to_geographic(rw, hw, latitude, longitude);
    detail_log(QString::asprintf("Lat:%2.6f Long:%2.6f", to_double(latitude), to_double(longitude)));
    FLatitude = float_to_text(to_double(latitude) - kLatitudeOffset);
    Flongitude = float_to_text(to_double(longitude) - kLongitudeOffset);
    detail_log(QStringLiteral("Korrektur Lat:%1 Long:%2").arg(FLatitude, Flongitude));
    Ffound_geo_data = true;
}

// Inverse transverse Mercator series for the Bessel ellipsoid in 3-degree zones.
void TGEOClass::gk_to_geographic(long double rw, long double hw, long double& latitude,
                                 long double& longitude) const {
    // The zone is the millions digit of rw. For example, rw 3500000 gives zone 3 and y 0 (on the
    // zone's central meridian), so u is 0 and the longitude is exactly 3 times 3, that is 9
    // degrees, before the cut and the offset.
    const long double zone = std::trunc(rw / 1000000.0L);
    const long double y = rw - zone * 1000000.0L - 500000.0L;

    const long double sigma = hw / 10000855.7646L;
    const long double f = sigma * sigma;
    const long double footpoint_seconds =
        325632.08677L * sigma *
        (1.0L +
         f * (-0.00831729565L +
              f * (0.00424914906L + f * (-0.00113566119L +
                                         f * (0.00022976983L + f * (-0.0000436398L + f * 0.00000562025L))))));
    // The footpoint series yields arc seconds; dividing by 3600 and by kRho turns them into
    // radians.
    const long double phi_f = footpoint_seconds / 3600.0L / kRho;

    const long double c = std::cos(phi_f);
    const long double eta2 = 0.0067192188L * c * c;
    const long double n = 6398786.849L / std::sqrt(1.0L + eta2);
    const long double t = std::tan(phi_f);
    const long double t2 = t * t;
    const long double u = y / n;
    const long double u2 = u * u;

    const long double lat =
        kRho * (phi_f - (1.0L + eta2) * t * u2 / 2.0L +
                (5.0L + 3.0L * t2 + 6.0L * eta2 - 6.0L * eta2 * t2) * t * u2 * u2 / 24.0L);
    const long double lon = kRho *
                                (u - u * u2 * (1.0L + 2.0L * t2 + eta2) / 6.0L +
                                 u * u2 * u2 * (1.0L + 28.0L * t2 + 24.0L * t2 * t2) / 120.0L) /
                                c +
                            3.0L * zone;
    latitude = whole_seconds(lat);
    longitude = whole_seconds(lon);
}

int TGEOClass::HexToInteger(const QString& hex) const {
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    // An invalid or empty text is logged and gives 0, which later prints as "0.000000".
    if (!ok || hex.isEmpty()) {
        write_log(QStringLiteral("!!! HexToInteger [%1]").arg(hex));
        return 0;
    }
    // The 32 bits are reinterpreted as signed, so values above 7FFFFFFF come out negative;
    // "FFFFFFFF" gives -1, that is "-0.000001".
    return static_cast<int>(static_cast<qint32>(value));
}
