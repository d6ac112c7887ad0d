/*
 * Turns text into 44.1 kHz mono 16-bit clips with espeak-ng in synchronous mode. One lazily built
 * engine object starts the library once, picks the voice and registers a callback that appends
 * each sample block to the current run's buffer. synthesize_speech passes its run record as user
 * data, so the callback knows where to write and which abort flag to watch. Once espeak_Synth
 * returns, the collected samples are resampled from the engine's own rate to the output rate.
 * installed_voices and speaking_voice only read that same engine state.
 */
#include "service/forwarding/actionlist/speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace {

constexpr int kOutputRate = 44100;

struct TSynthRun {
    std::vector<qint16> samples;
    const std::atomic<bool>* abort = nullptr;
};

// The synth callback. espeak hands the run record back through the first event's user_data.
// Returning 1 tells espeak to stop, so a set abort flag ends the synthesis at the next block.
// Without events or a record, nothing is collected and synthesis goes on.
int collect(short* wav, int count, espeak_EVENT* events) {
    auto* run = events ? static_cast<TSynthRun*>(events->user_data) : nullptr;
    if (!run)
        return 0;
    if (wav && count > 0)
        run->samples.insert(run->samples.end(), wav, wav + count);
    return run->abort->load() ? 1 : 0;
}

// espeak-ng's process-wide state: set up once, released at exit.
struct TEspeak {
    TEspeak() {
        // The returned sample rate doubles as the success marker: 0 or less means the start
        // failed, and every entry point checks it before any further espeak call.
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate <= 0)
            return;
        espeak_SetSynthCallback(collect);
        // With no "de" voice, voice_ok stays false and synthesize_speech refuses with its own
        // message instead of speaking in another voice.
        voice_ok = espeak_SetVoiceByName("de") == EE_OK;
        espeak_SetParameter(espeakVOLUME, 100, 0);
    }
    ~TEspeak() {
        if (rate > 0)
            espeak_Terminate();
    }
    int rate = 0;
    bool voice_ok = false;
};

TEspeak& espeak() {
    // A function-local static is built on first use with thread-safe initialisation and destroyed
    // at exit, which runs espeak_Terminate.
    static TEspeak instance;
    return instance;
}

// Linear interpolation to the output rate.
std::vector<qint16> resample(const std::vector<qint16>& in, int from_rate) {
    if (from_rate == kOutputRate || in.empty())
        return in;
    // The product is formed in 64 bits so long inputs cannot overflow. Example: 1000 samples at
    // 22050 Hz give 1000*44100/22050 = 2000 output samples.
    const std::size_t out_count = std::size_t(qint64(in.size()) * kOutputRate / from_rate);
    std::vector<qint16> out(out_count);
    for (std::size_t i = 0; i < out_count; ++i) {
        const double pos = double(i) * from_rate / kOutputRate;
        const std::size_t a = std::size_t(pos);
        // At 22050 Hz, i=3 gives pos 1.5, so a=1, b=2, frac 0.5, and the output is the mean of
        // in[1] and in[2]. b is clamped so the last positions reuse the final sample.
        const std::size_t b = std::min(a + 1, in.size() - 1);
        const double frac = pos - double(a);
        out[i] = qint16(double(in[a]) * (1.0 - frac) + double(in[b]) * frac);
    }
    return out;
}

} // namespace

std::vector<TVoiceInfo> installed_voices() {
    std::vector<TVoiceInfo> voices;
    if (espeak().rate <= 0)
        return voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (std::size_t i = 0; list && list[i]; ++i) {
        const espeak_VOICE& v = *list[i];
        TVoiceInfo info;
        info.description = QString::fromUtf8(v.name ? v.name : "");
        info.name = info.description;
        info.vendor = QStringLiteral("eSpeak NG");
        info.age = v.age ? QString::number(v.age) : QString();
        info.gender = v.gender == 1   ? QStringLiteral("Male")
                      : v.gender == 2 ? QStringLiteral("Female")
                                      : QString();
        // The first of the languages: a priority byte, then the name up to its zero byte.
        info.language = v.languages && v.languages[0] ? QString::fromUtf8(v.languages + 1) : QString();
        voices.push_back(info);
    }
    return voices;
}

QString speaking_voice() {
    const TEspeak& engine = espeak();
    if (engine.rate <= 0 || !engine.voice_ok)
        return {};
    const espeak_VOICE* v = espeak_GetCurrentVoice();
    return v && v->name ? QString::fromUtf8(v->name) : QStringLiteral("de");
}

std::optional<TAudioClip> synthesize_speech(const QString& text, const std::atomic<bool>& abort,
                                            QString* error) {
    const auto fail = [error](const QString& message) -> std::optional<TAudioClip> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    TEspeak& engine = espeak();
    if (engine.rate <= 0)
        return fail(QStringLiteral("espeak-ng cannot start"));
    if (!engine.voice_ok)
        return fail(QStringLiteral("espeak-ng has no German voice"));
    TSynthRun run;
    run.abort = &abort;
    const QByteArray utf8 = text.toUtf8();
    // The length counts the terminating zero byte. In synchronous mode the call returns only after
    // every callback has run.
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8, nullptr, &run);
    if (rc != EE_OK)
        return fail(QStringLiteral("espeak_Synth failed (%1)").arg(int(rc)));
    // The flag is checked after the call, so a run cut short by the callback yields no partial
    // clip.
    if (abort.load())
        return fail(QStringLiteral("aborted"));
    TAudioClip clip;
    clip.sample_rate = kOutputRate;
    clip.channels = 1;
    clip.samples = resample(run.samples, engine.rate);
    return clip;
}
