/*
 * Computes the recorder's level, threshold, file name, duration and space checks as pure functions
 * of their arguments.
 */
#include "common/audio/recording_rules.h"

#include <algorithm>
#include <cstdlib>

namespace recording_rules {

int peak_level(const qint16* samples, qint64 count) {
    int peak = 0;
    for (qint64 i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    // Taking std::abs of an int keeps −32768 from overflowing; it gives 32768 × 100 / 32767 = 100.
    // Integer division rounds down, so 16383 gives 49.
    return std::min(100, peak * 100 / 32767);
}

double threshold(int gain_min) {
    // A gain_min of 30 gives 50.0. A gain_min above 60 gives a threshold over 100, which no
    // peak_level reaches.
    return double(gain_min) / 60.0 * 100.0;
}

bool is_sound(int level, int gain_min) {
    return double(level) >= threshold(gain_min);
}

QString file_name(TRecordingType type, const QString& folder, const QString& prefix, const QDateTime& now) {
    if (type == rtONDEMAND)
        return folder + prefix + QStringLiteral(".wav");
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".wav");
    return prefix.isEmpty() ? folder + stamp : folder + prefix + QLatin1Char('-') + stamp;
}

qint64 seconds_between(const QDateTime& from, const QDateTime& to) {
    const qint64 ms = from.msecsTo(to);
    return (ms < 0 ? -ms : ms) / 1000;
}

bool space_available(qint64 free_gb, int min_free_gb) {
    // The comparison is strictly greater: 5 GB free against a minimum of 5 is not enough.
    return free_gb > min_free_gb;
}

} // namespace recording_rules
