#pragma once
// The sound-card recorder's rules, free of devices and threads: the level of a stretch of
// samples, the threshold of a gain setting, the names of the recordings and the free-space gate.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// How a recorder is triggered.
enum TRecordingType : quint8 { rtONDEMAND, rtONAUDIOPEGEL, rtUnknown };

namespace recording_rules {

// The peak absolute sample as a whole percentage of full scale (0 to 100).
int peak_level(const qint16* samples, qint64 count);

// The level at and above which there is sound: gain_min / 60 × 100.
double threshold(int gain_min);
bool is_sound(int level, int gain_min);

// The level kind: folder + prefix + "-" + "yyyy-mm-dd-hhnnss.wav" (the time stamp alone for an
// empty prefix); the on-demand kind: folder + name + ".wav".
QString file_name(TRecordingType type, const QString& folder, const QString& prefix, const QDateTime& now);

// Whole seconds from `from` to `to` (never negative).
qint64 seconds_between(const QDateTime& from, const QDateTime& to);

// Space is available when the whole gigabytes free exceed the minimum.
bool space_available(qint64 free_gb, int min_free_gb);

} // namespace recording_rules
