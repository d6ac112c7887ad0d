#pragma once
// Sound files through libsndfile: WAV and MP3 (and whatever else the library knows) are read
// into 16-bit samples; WAV files are written.

#include "common/audio/audio_clip.h"

#include <QString>
#include <optional>

// The decoded file, or nothing with the reason in `error`.
std::optional<TAudioClip> read_audio_file(const QString& path, QString* error = nullptr);

// Writes the clip as a 16-bit PCM WAV file (replacing one that is there). False with the reason
// in `error`.
bool write_wav_file(const QString& path, const TAudioClip& clip, QString* error = nullptr);
