#pragma once
// Speech through the espeak-ng library with its German voice, synchronously, as 44.1 kHz mono
// 16-bit samples. One thread at a time (the action-list executor is the only speaker).

#include "common/audio/audio_clip.h"

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

// One installed voice with the attributes the speech lines name.
struct TVoiceInfo {
    QString description;
    QString name;
    QString vendor;
    QString age;    // years; empty when the voice gives none
    QString gender; // "Male", "Female" or empty
    QString language;
};

// Every voice espeak-ng has installed, in its order.
std::vector<TVoiceInfo> installed_voices();
// The description of the voice that speaks, or empty when there is none.
QString speaking_voice();

// The spoken text, or nothing with the reason in `error`; a set abort flag ends the synthesis.
std::optional<TAudioClip> synthesize_speech(const QString& text, const std::atomic<bool>& abort,
                                            QString* error = nullptr);
