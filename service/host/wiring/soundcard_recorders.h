#pragma once
// The sound-card recorders 1 to 4 (start row 27; RecordingThread_0 … RecordingThread_3) and the
// on-demand recordings of the ZVEI forwarding under way: each on-demand recording is released
// in the main thread once it has ended itself, and ended by the stop when it still runs, so
// that every file left behind is complete. The service owns this object and lives as long.

#include <QString>
#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>

class TBVWinService;
class TReceiver;
struct TServiceSettings;

class TSoundcardRecorders {
public:
    explicit TSoundcardRecorders(TBVWinService& service);
    ~TSoundcardRecorders();
    TSoundcardRecorders(const TSoundcardRecorders&) = delete;
    TSoundcardRecorders& operator=(const TSoundcardRecorders&) = delete;

    // The recorders whose switch is set, each in a thread of its own.
    void start_soundcard_recorders(const TServiceSettings& s);
    // "beende RecordingThread0" … "beende RecordingThread3", then the on-demand recordings.
    void stop_soundcard_recorders();
    // Whether recorder `card` (0 to 3) runs; from any thread.
    bool soundcard_recorder_runs(int card) const;
    // Starts an on-demand recording under `name` on sound card `device`; from any thread.
    void start_recording_ondemand(const QString& name, int device);

private:
    void release_recording_ondemand(TReceiver* recording);

    TBVWinService& svc_;
    std::array<std::unique_ptr<TReceiver>, 4> RecordingThreads;
    std::array<std::atomic<bool>, 4> recorder_running_{};
    std::mutex ondemand_mutex_;
    std::list<std::unique_ptr<TReceiver>> OnDemandRecordings;
};
