#pragma once
// Speech through the espeak-ng library with its German voice, synchronously, as 44.1 kHz mono
// 16-bit samples. One thread at a time (the action-list executor is the only speaker).

#include "common/audio/audio_clip.h"

#include <QString>
#include <atomic>
#include <optional>

// The spoken text, or nothing with the reason in `error`; a set abort flag ends the synthesis.
std::optional<TAudioClip> synthesize_speech(const QString& text, const std::atomic<bool>& abort,
                                            QString* error = nullptr);
