/*
 * Starts up to four sound-card recorders from the settings, each in a thread of its own, and runs
 * on-demand recordings that free themselves once they have ended. start_soundcard_recorders fills
 * RecordingThreads and sets recorder_running_, which soundcard_recorder_runs reads from any
 * thread; stop_soundcard_recorders clears each flag before stopping that recorder. An on-demand
 * recording waits in OnDemandRecordings under ondemand_mutex_. Its Finished callback posts
 * release_recording_ondemand to the main thread, which takes it out and stops it. The stop swaps
 * the whole list out under the lock and stops what is left, so each recording is taken by only one
 * of the two paths.
 */
#include "service/host/wiring/soundcard_recorders.h"

#include "common/audio/recording_thread.h"
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/own_thread_receiver.h"

namespace {

using TRecorder = TOwnThreadReceiver<TRecordingThread>;

// Indexed by card 0 to 3, in step with the log routes in start_soundcard_recorders; a card's entry
// is shown with its record switch as the flag.
constexpr TPageEntry kCardEntries[] = {TPageEntry::soundcard_record0, TPageEntry::soundcard_record1,
                                       TPageEntry::soundcard_record2, TPageEntry::soundcard_record3};

} // namespace

TSoundcardRecorders::TSoundcardRecorders(TBVWinService& service) : svc_(service) {}

TSoundcardRecorders::~TSoundcardRecorders() = default;

void TSoundcardRecorders::start_soundcard_recorders(const TServiceSettings& s) {
    using Route = void (TServiceLogRoutes::*)(const QString&);
    constexpr Route routes[] = {
        &TServiceLogRoutes::workData_SOUND1_logging, &TServiceLogRoutes::workData_SOUND2_logging,
        &TServiceLogRoutes::workData_SOUND3_logging, &TServiceLogRoutes::workData_SOUND4_logging};
    for (int k = 0; k < 4; ++k) {
        const TSoundcardData& card = s.soundcards.cards[std::size_t(k)];
        if (!card.record)
            continue;
        svc_.writelog(QStringLiteral("Soundkarte%1 ID:%2").arg(k + 1).arg(card.id));
        auto worker = std::make_unique<TRecordingThread>();
        worker->FRecordingType = rtONAUDIOPEGEL;
        worker->FDeviceNumber = card.id;
        // The route is captured per card, so card k = 2 logs through workData_SOUND3_logging.
        worker->Logging = [this, route = routes[k]](const QString& text) { (svc_.*route)(text); };
        worker->FFolderName = s.soundcards.dir;
        worker->Frecord_files = true;
        worker->Fmin_free_space = s.soundcards.freespace;
        worker->FLogging_Level = svc_.debug_level();
        worker->Fgain_min = card.gain;
        worker->FPreFileName = card.prefix;
        // The handler is set only while the status page runs; an empty function tests false, and
        // StatusChange is then left untouched.
        if (const auto page = svc_.Starts.status_page_entry(kCardEntries[k], card.record))
            worker->StatusChange = page;
        RecordingThreads[std::size_t(k)] =
            std::make_unique<TRecorder>(QStringLiteral("RecordingThread_%1").arg(k), std::move(worker));
        RecordingThreads[std::size_t(k)]->start();
        // Set only after start(), so soundcard_recorder_runs reports true only for a recorder
        // whose thread was started.
        recorder_running_[std::size_t(k)].store(true);
    }
}

bool TSoundcardRecorders::soundcard_recorder_runs(int card) const {
    // A card outside 0 to 3, for example -1 or 4, gives false instead of indexing past the array.
    return card >= 0 && card < 4 && recorder_running_[std::size_t(card)].load();
}

// "beende RecordingThread0" … "beende RecordingThread3": each file under way is closed complete.
// Then the on-demand recordings that still run.
void TSoundcardRecorders::stop_soundcard_recorders() {
    for (int k = 0; k < 4; ++k) {
        auto& recorder = RecordingThreads[std::size_t(k)];
        if (!recorder)
            continue;
        // Cleared before the stop, so a query made during the stop already sees this recorder as
        // not running.
        recorder_running_[std::size_t(k)].store(false);
        svc_.stop_in_steps(QStringLiteral("beende RecordingThread%1").arg(k),
                           [&recorder] { recorder->stop(); });
        recorder.reset();
    }
    // The list is swapped out under the lock and stopped outside it, so the lock is not held while
    // threads end. A release posted afterwards finds nothing in the list and does nothing.
    std::list<std::unique_ptr<TReceiver>> running;
    {
        std::lock_guard hold(ondemand_mutex_);
        running.swap(OnDemandRecordings);
    }
    for (auto& recording : running)
        recording->stop();
}

// Sound card 0 whatever the caller asks (`device` is not used), as the recordings are noted.
void TSoundcardRecorders::start_recording_ondemand(const QString& name, int device) {
    Q_UNUSED(device);
    // Once the stop has begun, no new recording is started.
    if (!svc_.pipeline_open())
        return;
    const auto s = svc_.settings();
    auto worker = std::make_unique<TRecordingThread>();
    worker->FRecordingType = rtONDEMAND;
    worker->FFolderName = s->soundcards.dir;
    worker->FPreFileName = name;
    worker->FDeviceNumber = 0;
    worker->Frecordtime_sec_min = s->alarm.record_time_min;
    worker->Frecordtime_sec_max = s->alarm.record_time_max;
    worker->FLogging_Level = svc_.debug_level();
    worker->Logging = [this](const QString& text) { svc_.workData_SOUND_logging(text); };
    auto recording = std::make_unique<TRecorder>(QStringLiteral("RecordingThread"), std::move(worker));
    TReceiver* handle = recording.get();
    // Finished runs in the recording's thread, so the release is queued to the main thread through
    // svc_; there the handle is only compared against the list entries.
    static_cast<TRecorder*>(handle)->worker().Finished = [this, handle] {
        QMetaObject::invokeMethod(
            &svc_, [this, handle] { release_recording_ondemand(handle); }, Qt::QueuedConnection);
    };
    {
        std::lock_guard hold(ondemand_mutex_);
        // The recording is in the list before its thread starts, so the posted release can find
        // it.
        OnDemandRecordings.push_back(std::move(recording));
    }
    handle->start();
}

// In the main thread, once the recording has ended itself: its thread ends and it is freed. One
// that the stop has taken meanwhile is no longer in the list.
void TSoundcardRecorders::release_recording_ondemand(TReceiver* recording) {
    std::unique_ptr<TReceiver> ended;
    {
        std::lock_guard hold(ondemand_mutex_);
        for (auto it = OnDemandRecordings.begin(); it != OnDemandRecordings.end(); ++it) {
            // Matching is by address; if the stop has already swapped the list away, nothing
            // matches and ended stays empty.
            if (it->get() == recording) {
                ended = std::move(*it);
                OnDemandRecordings.erase(it);
                break;
            }
        }
    }
    // Stopped after the lock has been released.
    if (ended)
        ended->stop();
}
