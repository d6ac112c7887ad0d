#pragma once
// Decoded sound: interleaved signed 16-bit samples with their rate and channel count.

#include <QtGlobal>

#include <vector>

struct TAudioClip {
    int sample_rate = 0;
    int channels = 0;
    std::vector<qint16> samples; // interleaved, frames × channels

    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
    qint64 duration_ms() const { return sample_rate > 0 ? frames() * 1000 / sample_rate : 0; }
    bool empty() const { return samples.empty() || sample_rate <= 0 || channels <= 0; }
};
